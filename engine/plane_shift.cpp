#include "engine/plane_shift.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace cx {

namespace {

// The block begins at cell (0, 0); its count is taken as the unsigned size
// a block copy gets, so a negative count reaches the end of the planes.
size_t blockCount(int32_t planeBytes) { return static_cast<uint32_t>(planeBytes); }

// The tasks a shift of planes like `pl` is spread over: one, on the calling
// thread, for planes too small for the pool to pay.
int shiftTasks(const CellPlane& pl, const WorkerPool& pool) {
    return pl.bytes().size() >= SplitShiftCells ? pool.threads() : 1;
}

// Calls fn(xa, xb) for `tasks` ranges of the plane's columns that together
// cover all of them, on the pool where there is more than one.
void overColumns(const CellPlane& pl, int tasks, WorkerPool& pool, const std::function<void(int, int)>& fn) {
    const int64_t first = pl.xmin(), cols = int64_t{pl.xmax()} - pl.xmin() + 1;
    if (tasks <= 1 || cols < tasks) {
        fn(pl.xmin(), pl.xmax());
        return;
    }
    pool.run(tasks, [&](int i) {
        fn(static_cast<int>(first + cols * i / tasks), static_cast<int>(first + cols * (i + 1) / tasks - 1));
    });
}

// One of the three block copies.
void copyBlock(CellPlane& dst, const CellPlane& src, int32_t planeBytes, WorkerPool& pool) {
    if (!dst.inside(0, 0) || !src.inside(0, 0)) return;
    const size_t from = src.rowOrder(0, 0), to = dst.rowOrder(0, 0), count = blockCount(planeBytes);
    const int tasks = shiftTasks(dst, pool);
    if (tasks > 1 && dst.sameBounds(src)) {
        const RowRun run = dst.rowRun(from, count);
        overColumns(dst, tasks, pool, [&](int xa, int xb) { dst.copyRunColumns(src, run, xa, xb); });
        return;
    }
    dst.copyRowRun(src, from, to, count);
}

// Gives each of the three buffers back the cells its plane held before the
// buffers were passed round, over `len` cells outside the block: `p2` (the
// old CellPrev buffer, now CellPrev2's) takes those of `n` (the old CellPrev2
// buffer, now CellNow's), `p` (the old CellNow buffer) those of `p2` and `n`
// those of `p`. A stretch in which the three already agree (a margin never
// written, say) is only read.
//
// The library's compare takes a whole vector an instruction (on x86-64 the
// widest the processor has), which on stretches about the margin long costs
// less than a loop of our own, calls included.
bool alike(const uint8_t* p2, const uint8_t* p, const uint8_t* n, size_t len) {
    return std::memcmp(n, p2, len) == 0 && std::memcmp(p2, p, len) == 0;
}

void passBack(uint8_t* p2, uint8_t* p, uint8_t* n, size_t len) {
    if (alike(p2, p, n, len)) return;
    const size_t words = len / 8;
    for (size_t i = 0; i < words * 8; i += 8) {
        uint64_t a, b, c;
        std::memcpy(&a, n + i, 8);
        std::memcpy(&b, p2 + i, 8);
        std::memcpy(&c, p + i, 8);
        std::memcpy(p2 + i, &a, 8);
        std::memcpy(p + i, &b, 8);
        std::memcpy(n + i, &c, 8);
    }
    for (size_t i = words * 8; i < len; ++i) {
        const uint8_t held = n[i];
        n[i] = p[i];
        p[i] = p2[i];
        p2[i] = held;
    }
}

void prefetch(const uint8_t* at) {
#if defined(__GNUC__)
    __builtin_prefetch(at, 1);
#else
    (void)at;
#endif
}

} // namespace

ShiftForm shiftFormOf(const CellPlane& prev2, const CellPlane& prev, const CellPlane& now, const CellPlane& next,
                      int32_t planeBytes) {
    if (!next.inside(0, 0) || !prev2.sameBounds(next) || !prev.sameBounds(next) || !now.sameBounds(next))
        return ShiftForm::Copies;
    const size_t cells = next.bytes().size(), from = next.rowOrder(0, 0);
    const size_t block = std::min(blockCount(planeBytes), cells - from), outside = cells - block;
    // three copies move the block three times; the rotation moves it once
    // and the cells outside it three times
    return 3 * outside < 2 * block ? ShiftForm::Rotation : ShiftForm::Copies;
}

ShiftForm shiftPlanes(CellPlane& prev2, CellPlane& prev, CellPlane& now, const CellPlane& next, int32_t planeBytes,
                      WorkerPool& pool) {
    if (shiftFormOf(prev2, prev, now, next, planeBytes) == ShiftForm::Copies) {
        copyBlock(prev2, prev, planeBytes, pool);
        copyBlock(prev, now, planeBytes, pool);
        copyBlock(now, next, planeBytes, pool);
        return ShiftForm::Copies;
    }
    // CellPrev2 takes CellPrev's buffer, CellPrev CellNow's, CellNow the old
    // CellPrev2 buffer
    prev2.swapCells(prev);
    prev.swapCells(now);
    const RowRun run = next.rowRun(next.rowOrder(0, 0), blockCount(planeBytes));
    const size_t stride = static_cast<size_t>(next.stride());
    uint8_t* const p2 = prev2.bytes().data();
    uint8_t* const p = prev.bytes().data();
    uint8_t* const n = now.bytes().data();
    const uint8_t* const x2 = next.bytes().data();
    const int ymin = next.ymin();
    // the stretch of column x that lies in the block, [a, b) from the column's
    // first cell
    auto inBlock = [&](int x, size_t& a, size_t& b) {
        const int top = run.top(x), bottom = run.bottom(x);
        a = top <= bottom ? static_cast<size_t>(top - ymin) : 0;
        b = top <= bottom ? static_cast<size_t>(bottom - ymin) + 1 : 0;
    };
    overColumns(next, shiftTasks(next, pool), pool, [&](int xa, int xb) {
        // The cells outside the block lie between one column's stretch in it
        // and the next one's (the columns are stored one after the other):
        // below one and above the next, a stretch of its own each time.
        size_t outside = next.offset(xa, ymin); // where the cells outside begin
        for (int x = xa; x <= xb; ++x) {
            const size_t col = next.offset(x, ymin);
            size_t a, b;
            inBlock(x, a, b);
            // The cells outside the block are short stretches a column apart
            // in the two buffers the copy does not walk; asked for two columns
            // ahead, they arrive before they are needed.
            if (x + 2 <= xb) {
                const size_t ahead = col + 2 * stride;
                for (size_t i = 0; i < a; i += 64) prefetch(p2 + ahead + i), prefetch(p + ahead + i);
                for (size_t i = b; i < stride; i += 64) prefetch(p2 + ahead + i), prefetch(p + ahead + i);
            }
            // up to the block (below the column before, above this one), then
            // the block (CellNow takes CellNext)
            passBack(p2 + outside, p + outside, n + outside, col + a - outside);
            if (b > a) std::memcpy(n + col + a, x2 + col + a, b - a);
            outside = col + b;
        }
        passBack(p2 + outside, p + outside, n + outside, next.offset(xb, ymin) + stride - outside);
    });
    return ShiftForm::Rotation;
}

} // namespace cx
