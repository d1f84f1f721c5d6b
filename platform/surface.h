// A persistent image of 32-bit pixels (0x00BBGGRR) with the drawing
// operations the canvas uses. Drawing is exact and without antialiasing so
// that what is read back is the same on every machine. An image that cannot
// be allocated raises Out of memory and keeps its old size and pixels.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace cx {

class WorkerPool;

enum DrawMode : int { DrawInvert = 6, DrawCopyPen = 13 };
enum FillStyle : int { FillSolid = 0, FillTransparent = 1 };

class Surface {
public:
    Surface(int width = 0, int height = 0, int32_t background = 0);

    int width() const { return w_; }
    int height() const { return h_; }
    // Change the size, keeping the pixels that lie in both sizes; new pixels
    // take the background colour.
    void resize(int width, int height);
    // A copy at another size, as resize would leave this image.
    Surface resized(int width, int height) const;

    int32_t backColor() const { return back_; }
    void setBackColor(int32_t c) { back_ = c; }
    int32_t foreColor() const { return fore_; }
    void setForeColor(int32_t c) { fore_ = c; }
    int32_t fillColor() const { return fill_; }
    void setFillColor(int32_t c) { fill_ = c; }
    int fillStyle() const { return fillStyle_; }
    void setFillStyle(int s) { fillStyle_ = s; }
    int drawWidth() const { return drawWidth_; }
    void setDrawWidth(int w) { drawWidth_ = w < 1 ? 1 : w; }
    int drawMode() const { return drawMode_; }
    void setDrawMode(int m) { drawMode_ = m; }

    // The whole image becomes the background colour.
    void cls(WorkerPool* pool = nullptr);
    // The whole image becomes the given colour. With a pool of more than one
    // thread, an image of at least SplitFillPixels is filled in strips side
    // by side; smaller ones are filled on the calling thread, where waking
    // the pool would cost more than it saves (a fill of 4 MB takes some
    // hundreds of microseconds on one core, a wake some tens). A 1920x1080
    // canvas is split.
    // An image of at least SplitFillPixels is filled by stores that go
    // straight to memory: it is too large to stay in the caches until it is
    // next drawn on.
    void fill(int32_t colour, WorkerPool* pool = nullptr);
    static constexpr size_t SplitFillPixels = size_t{1} << 20;
    // Rows 0, step, 2 step ... up to lastRow (those inside the image) become
    // the given colour; the others stay as they are. As fill, on the pool
    // where they are as many pixels as it splits.
    void fillRows(int32_t colour, int step, int lastRow, WorkerPool* pool = nullptr);
    // A dot of the pen width.
    void pset(double x, double y, int32_t colour);
    void line(double x1, double y1, double x2, double y2, int32_t colour);
    // Box outline in the given colour; the inside is filled with the fill
    // colour when the fill style is solid.
    void box(double x1, double y1, double x2, double y2, int32_t colour);
    // Box filled with the given colour: the pixels of the outline box with
    // the pen width and everything inside it.
    void boxFill(double x1, double y1, double x2, double y2, int32_t colour);
    // Circle outline in the given colour; filled with the fill colour when
    // the fill style is solid.
    void circle(double cx, double cy, double radius, int32_t colour);

    // Pixel read: -1 outside the image.
    int64_t point(int x, int y) const;
    int32_t pixel(int x, int y) const { return pix_[static_cast<size_t>(y) * w_ + x]; }
    // Single pixel write (the SetPixel of a memory bitmap); dropped outside.
    void setPixel(int x, int y, int32_t colour) {
        if (x >= 0 && y >= 0 && x < w_ && y < h_) pix_[static_cast<size_t>(y) * w_ + x] = colour;
    }
    // setPixel where draw holds; without a branch on draw (the pixel is
    // written back as it was where it does not), for a condition that
    // changes from pixel to pixel at random.
    void setPixelIf(bool draw, int x, int y, int32_t colour) {
        if (x >= 0 && y >= 0 && x < w_ && y < h_) {
            int32_t& px = pix_[static_cast<size_t>(y) * w_ + x];
            px = draw ? colour : px;
        }
    }
    const std::vector<int32_t>& pixels() const { return pix_; }
    std::vector<int32_t>& pixels() { return pix_; }
    // Copy the overlapping part of another image (a block copy).
    void copyFrom(const Surface& other);
    // Bumped by every change; fronts repaint when it moves.
    uint64_t revision() const { return revision_; }
    void touch() { ++revision_; }

private:
    void beginShape();
    void plot(int x, int y, int32_t colour);
    void stamp(int x, int y, int32_t colour); // pen-width dot
    void fillSpan(int y, int x1, int x2, int32_t colour);

    int w_, h_;
    std::vector<int32_t> pix_;
    // One bit a pixel, set once the shape being drawn has written it, so that
    // a shape writes each pixel once. Only the rows between markTop_ and
    // markBottom_ hold set bits; the next shape clears just those.
    std::vector<uint64_t> mark_;
    int markStride_ = 0; // words a row
    int markTop_ = 0, markBottom_ = -1;
    int32_t back_, fore_ = 0xFFFF, fill_ = 0xFFFF;
    int fillStyle_ = FillTransparent;
    int drawWidth_ = 1;
    int drawMode_ = DrawCopyPen;
    uint64_t revision_ = 0;
};

} // namespace cx
