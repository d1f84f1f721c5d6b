#include "platform/surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <iterator>

#include "platform/arith.h"
#include "platform/buffers.h"
#include "platform/workers.h"

namespace cx {

namespace {
int rnd(double v) {
    double r = roundHalfEven(v);
    if (r > 1e6) return 1000000;
    if (r < -1e6) return -1000000;
    if (std::isnan(r)) return 0;
    return static_cast<int>(r);
}
} // namespace

Surface::Surface(int width, int height, int32_t background)
    : w_(std::max(0, width)), h_(std::max(0, height)), back_(background) {
    pix_ = newBuffer<int32_t>(static_cast<size_t>(w_) * h_, back_);
    markStride_ = (w_ + 63) / 64;
    mark_ = newBuffer<uint64_t>(static_cast<size_t>(markStride_) * h_, 0);
}

Surface Surface::resized(int width, int height) const {
    // the new buffers first, so that a failure leaves this image as it is
    Surface n(width, height, back_);
    n.fore_ = fore_;
    n.fill_ = fill_;
    n.fillStyle_ = fillStyle_;
    n.drawWidth_ = drawWidth_;
    n.drawMode_ = drawMode_;
    n.revision_ = revision_;
    int cw = std::min(w_, n.w_), ch = std::min(h_, n.h_);
    for (int y = 0; y < ch; ++y)
        std::copy_n(pix_.begin() + static_cast<size_t>(y) * w_, cw, n.pix_.begin() + static_cast<size_t>(y) * n.w_);
    n.touch();
    return n;
}

void Surface::resize(int width, int height) {
    if (std::max(0, width) == w_ && std::max(0, height) == h_) return;
    *this = resized(width, height);
}

void Surface::cls(WorkerPool* pool) { fill(back_, pool); }

namespace {
// The library's fill of 32-bit values (wmemset, where wchar_t has 32 bits)
// stores a whole vector an instruction; otherwise 64-byte blocks. A plain
// loop stores one pixel at a time, which takes several times as long on a
// large canvas every generation.
void fillPixels(int32_t* d, size_t n, int32_t colour) {
    if constexpr (sizeof(wchar_t) == sizeof(int32_t)) {
        std::wmemset(reinterpret_cast<wchar_t*>(d), static_cast<wchar_t>(colour), n);
    } else {
        int32_t block[16];
        std::fill(std::begin(block), std::end(block), colour);
        size_t i = 0;
        for (; i + 16 <= n; i += 16) std::memcpy(d + i, block, sizeof block);
        for (; i < n; ++i) d[i] = colour;
    }
}

// The same for an image too large to stay in the caches until it is next
// drawn on (a generation later): stores that go to memory without reading
// the lines first, which halves what the fill moves.
void streamPixels(int32_t* d, size_t n, int32_t colour) {
#if defined(__SSE2__)
    size_t i = 0;
    for (; i < n && reinterpret_cast<uintptr_t>(d + i) % 16 != 0; ++i) d[i] = colour;
    const __m128i v = _mm_set1_epi32(colour);
    for (; i + 16 <= n; i += 16) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(d + i), v);
        _mm_stream_si128(reinterpret_cast<__m128i*>(d + i + 4), v);
        _mm_stream_si128(reinterpret_cast<__m128i*>(d + i + 8), v);
        _mm_stream_si128(reinterpret_cast<__m128i*>(d + i + 12), v);
    }
    for (; i + 4 <= n; i += 4) _mm_stream_si128(reinterpret_cast<__m128i*>(d + i), v);
    for (; i < n; ++i) d[i] = colour;
    // (the streamed stores are ordered before whatever the thread does next,
    // the pool's hand-over among it)
    _mm_sfence();
#else
    fillPixels(d, n, colour);
#endif
}
} // namespace

void Surface::fill(int32_t colour, WorkerPool* pool) {
    int32_t* d = pix_.data();
    const size_t n = pix_.size();
    const int threads = pool ? pool->threads() : 1;
    if (threads > 1 && n >= SplitFillPixels) {
        // strips of whole 64-byte blocks, so that no two threads write the
        // same cache line; the last takes the rest
        const size_t blocks = n / 16;
        pool->run(threads, [&](int i) {
            const size_t b0 = blocks * static_cast<size_t>(i) / static_cast<size_t>(threads);
            const size_t b1 = blocks * static_cast<size_t>(i + 1) / static_cast<size_t>(threads);
            const size_t end = i + 1 == threads ? n : b1 * 16;
            streamPixels(d + b0 * 16, end - b0 * 16, colour);
        });
    } else if (n >= SplitFillPixels) {
        streamPixels(d, n, colour);
    } else {
        fillPixels(d, n, colour);
    }
    touch();
}

void Surface::fillRows(int32_t colour, int step, int lastRow, WorkerPool* pool) {
    const int last = std::min(lastRow, h_ - 1);
    if (step <= 1 && last >= h_ - 1) {
        fill(colour, pool);
        return;
    }
    const int stride = std::max(step, 1);
    const int rows = last < 0 ? 0 : last / stride + 1;
    const size_t n = static_cast<size_t>(rows) * static_cast<size_t>(w_);
    const bool large = n >= SplitFillPixels;
    auto fillSome = [&](int r0, int r1) {
        if (stride == 1) {
            // (rows that lie together: one stretch)
            const size_t from = static_cast<size_t>(r0) * w_, count = static_cast<size_t>(r1 - r0) * w_;
            if (large) streamPixels(pix_.data() + from, count, colour);
            else fillPixels(pix_.data() + from, count, colour);
            return;
        }
        for (int r = r0; r < r1; ++r) {
            int32_t* row = pix_.data() + static_cast<size_t>(r) * stride * w_;
            if (large) streamPixels(row, static_cast<size_t>(w_), colour);
            else fillPixels(row, static_cast<size_t>(w_), colour);
        }
    };
    const int threads = pool ? std::min(pool->threads(), rows) : 1;
    if (threads > 1 && large) {
        pool->run(threads, [&](int i) {
            fillSome(static_cast<int>(int64_t{rows} * i / threads), static_cast<int>(int64_t{rows} * (i + 1) / threads));
        });
    } else {
        fillSome(0, rows);
    }
    touch();
}

void Surface::beginShape() {
    if (markTop_ <= markBottom_) {
        std::fill(mark_.begin() + static_cast<ptrdiff_t>(markTop_) * markStride_,
                  mark_.begin() + static_cast<ptrdiff_t>(markBottom_ + 1) * markStride_, 0);
        markTop_ = 0;
        markBottom_ = -1;
    }
    touch();
}

// Every pixel is written at most once per shape, so that an inverted shape
// drawn twice restores the image exactly.
void Surface::plot(int x, int y, int32_t colour) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    uint64_t& marks = mark_[static_cast<size_t>(y) * markStride_ + static_cast<size_t>(x >> 6)];
    const uint64_t bit = uint64_t{1} << (x & 63);
    if (marks & bit) return;
    marks |= bit;
    if (markTop_ > markBottom_) markTop_ = markBottom_ = y;
    else if (y < markTop_) markTop_ = y;
    else if (y > markBottom_) markBottom_ = y;
    size_t i = static_cast<size_t>(y) * w_ + x;
    // invert flips the 24 colour bits only, so inverting twice gives back
    // exactly the pixel that was there
    if (drawMode_ == DrawInvert) pix_[i] = static_cast<int32_t>(static_cast<uint32_t>(pix_[i]) ^ 0xFFFFFFu);
    else pix_[i] = colour;
}

// A dot of the pen width: a square of width w whose top-left pixel lies
// (w-1)/2 pixels up and left of the point.
void Surface::stamp(int x, int y, int32_t colour) {
    int w = drawWidth_;
    int off = (w - 1) / 2;
    for (int dy = 0; dy < w; ++dy)
        for (int dx = 0; dx < w; ++dx) plot(x - off + dx, y - off + dy, colour);
}

void Surface::fillSpan(int y, int x1, int x2, int32_t colour) {
    if (y < 0 || y >= h_) return;
    if (x1 > x2) std::swap(x1, x2);
    x1 = std::max(x1, 0);
    x2 = std::min(x2, w_ - 1);
    for (int x = x1; x <= x2; ++x) plot(x, y, colour);
}

void Surface::pset(double x, double y, int32_t colour) {
    beginShape();
    stamp(rnd(x), rnd(y), colour);
}

void Surface::line(double fx1, double fy1, double fx2, double fy2, int32_t colour) {
    beginShape();
    int x1 = rnd(fx1), y1 = rnd(fy1), x2 = rnd(fx2), y2 = rnd(fy2);
    // Bresenham over the whole segment, both ends included
    long dx = std::labs(static_cast<long>(x2) - x1), dy = -std::labs(static_cast<long>(y2) - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    long err = dx + dy;
    int x = x1, y = y1;
    // Coordinates are held within +-1000000, so the walk stays bounded.
    for (;;) {
        stamp(x, y, colour);
        if (x == x2 && y == y2) break;
        long e2 = 2 * err;
        if (e2 >= dy) { err += dy; x += sx; }
        if (e2 <= dx) { err += dx; y += sy; }
    }
}

void Surface::box(double fx1, double fy1, double fx2, double fy2, int32_t colour) {
    beginShape();
    int x1 = rnd(fx1), y1 = rnd(fy1), x2 = rnd(fx2), y2 = rnd(fy2);
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // outline first (pen width), then the inside with the fill colour
    for (int x = std::max(x1, -drawWidth_); x <= std::min(x2, w_ + drawWidth_); ++x) {
        stamp(x, y1, colour);
        stamp(x, y2, colour);
    }
    for (int y = std::max(y1, -drawWidth_); y <= std::min(y2, h_ + drawWidth_); ++y) {
        stamp(x1, y, colour);
        stamp(x2, y, colour);
    }
    if (fillStyle_ == FillSolid)
        for (int y = std::max(y1 + 1, 0); y <= std::min(y2 - 1, h_ - 1); ++y) fillSpan(y, x1 + 1, x2 - 1, fill_);
}

void Surface::boxFill(double fx1, double fy1, double fx2, double fy2, int32_t colour) {
    beginShape();
    int x1 = rnd(fx1), y1 = rnd(fy1), x2 = rnd(fx2), y2 = rnd(fy2);
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // the same pixels as an outline box of these corners drawn with the pen,
    // inside included: a filled box drawn over the rubber band of its
    // outline covers that band completely
    int off = (drawWidth_ - 1) / 2;
    x1 -= off;
    y1 -= off;
    x2 += drawWidth_ - 1 - off;
    y2 += drawWidth_ - 1 - off;
    for (int y = std::max(y1, 0); y <= std::min(y2, h_ - 1); ++y) fillSpan(y, x1, x2, colour);
}

void Surface::circle(double fcx, double fcy, double radius, int32_t colour) {
    beginShape();
    int cx = rnd(fcx), cy = rnd(fcy);
    double rr = std::fabs(radius);
    if (!std::isfinite(rr)) return;
    int r = rnd(std::min(rr, 1e6));
    // Outline: midpoint circle, each octant point stamped with the pen.
    auto near = [&](int px, int py) {
        return px >= -drawWidth_ - 1 && py >= -drawWidth_ - 1 && px <= w_ + drawWidth_ && py <= h_ + drawWidth_;
    };
    // A circle that lies wholly outside the image draws nothing.
    const long long far = static_cast<long long>(r) + drawWidth_ + 2;
    if (cx + far < 0 || cy + far < 0 || cx - far > w_ || cy - far > h_) return;
    int x = r, y = 0, err = 1 - r;
    while (x >= y) {
        const int pts[8][2] = {{x, y}, {y, x}, {-y, x}, {-x, y}, {-x, -y}, {-y, -x}, {y, -x}, {x, -y}};
        for (auto& pt : pts)
            if (near(cx + pt[0], cy + pt[1])) stamp(cx + pt[0], cy + pt[1], colour);
        ++y;
        if (err < 0) err += 2 * y + 1;
        else {
            --x;
            err += 2 * (y - x) + 1;
        }
    }
    if (fillStyle_ == FillSolid && r > 0) {
        // inside: the pixels strictly within the radius, after the outline so
        // that the outline keeps its colour
        long long r2 = static_cast<long long>(r) * r;
        for (int dy = -r + 1; dy <= r - 1; ++dy) {
            int yy = cy + dy;
            if (yy < 0 || yy >= h_) continue;
            long long rem = r2 - static_cast<long long>(dy) * dy;
            int half = static_cast<int>(std::floor(std::sqrt(static_cast<double>(rem))));
            while (static_cast<long long>(half) * half >= rem && half > 0) --half;
            fillSpan(yy, cx - half, cx + half, fill_);
        }
    }
}

int64_t Surface::point(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return -1;
    return pix_[static_cast<size_t>(y) * w_ + x];
}

void Surface::copyFrom(const Surface& o) {
    int cw = std::min(w_, o.w_), ch = std::min(h_, o.h_);
    for (int y = 0; y < ch; ++y)
        std::copy_n(o.pix_.begin() + static_cast<size_t>(y) * o.w_, cw, pix_.begin() + static_cast<size_t>(y) * w_);
    touch();
}

} // namespace cx
