/*
 * Allocates, reshapes, copies and hashes a byte plane whose cells are stored column by column,
 * each column stride_ cells long. createBounds sets the bounds and the stride that offset relies
 * on. reshape and copyRowRun translate between the row order that the program's results use and
 * the column storage, through rowRun and copyRunColumns.
 */
#include "platform/plane.h"

#include <algorithm>
#include <climits>

#include "platform/buffers.h"

namespace cx {

void CellPlane::createBounds(int xmin, int xmax, int ymin, int ymax) {
    if (hasBounds(xmin, xmax, ymin, ymax)) {
        std::fill(data_.begin(), data_.end(), PlaneByte{0});
        return;
    }
    // The size is computed in 64 bits so xmax - xmin + 1 cannot overflow int, and reversed bounds
    // give 0. Example: create(100, 50) gives x -180..280 and y -180..230, which is 461 columns of
    // 411 cells with stride 411.
    const int64_t cols = std::max<int64_t>(0, int64_t{xmax} - xmin + 1);
    const int64_t rows = std::max<int64_t>(0, int64_t{ymax} - ymin + 1);
    if (cols > INT_MAX || rows > INT_MAX) raise(ErrOutOfMemory);
    // the new cells first: only once they exist do the bounds change
    std::vector<PlaneByte> cells = newBuffer(static_cast<size_t>(cols) * static_cast<size_t>(rows), PlaneByte{0});
    data_.swap(cells);
    xmin_ = xmin;
    xmax_ = xmax;
    ymin_ = ymin;
    ymax_ = ymax;
    // A column holds every y, so the stride is the number of rows.
    stride_ = static_cast<int>(rows);
}

void CellPlane::reshape(int xmin, int xmax, int ymin, int ymax) {
    CellPlane n;
    n.createBounds(xmin, xmax, ymin, ymax);
    // Only the overlap of the old and new bounds is copied, one unbroken y stretch per column.
    // With no overlap in x the loop does nothing.
    int x0 = std::max(xmin, xmin_), x1 = std::min(xmax, xmax_);
    int y0 = std::max(ymin, ymin_), y1 = std::min(ymax, ymax_);
    if (y0 <= y1)
        for (int x = x0; x <= x1; ++x)
            std::copy_n(data_.begin() + offset(x, y0), y1 - y0 + 1, n.data_.begin() + n.offset(x, y0));
    *this = std::move(n);
}

void CellPlane::copyRowRun(const CellPlane& src, size_t from, size_t to, size_t count) {
    const size_t srcCells = src.data_.size(), dstCells = data_.size();
    if (from >= srcCells || to >= dstCells) return;
    count = std::min({count, srcCells - from, dstCells - to});
    if (count == 0) return;
    // With the same bounds and the same place, the run covers the same cells in both planes, so it
    // can be copied as whole column stretches.
    if (sameBounds(src) && from == to) {
        copyRunColumns(src, rowRun(from, count), xmin_, xmax_);
        return;
    }
    // planes of other bounds: cell by cell, both in the order of rows
    const int sw = src.width(), dw = width();
    // Converts a row-order place to a column and a row: width 4 and place 6 give x offset 2 and y
    // offset 1.
    int sx = static_cast<int>(from % sw), sy = static_cast<int>(from / sw);
    int dx = static_cast<int>(to % dw), dy = static_cast<int>(to / dw);
    for (size_t i = 0; i < count; ++i) {
        data_[offset(xmin_ + dx, ymin_ + dy)] = src.data_[src.offset(src.xmin_ + sx, src.ymin_ + sy)];
        if (++sx == sw) sx = 0, ++sy;
        if (++dx == dw) dx = 0, ++dy;
    }
}

RowRun CellPlane::rowRun(size_t from, size_t count) const {
    const size_t cells = data_.size();
    if (from >= cells) return {};
    count = std::min(count, cells - from);
    if (count == 0) return {};
    // Example: width 4, from 2 and count 7 cover places 2..8. The first cell is (xmin+2, ymin) and
    // the last is (xmin, ymin+2), so column xmin+1 holds only y = ymin+1.
    const size_t w = static_cast<size_t>(width()), last = from + count - 1;
    return {xmin_ + static_cast<int>(from % w), ymin_ + static_cast<int>(from / w), xmin_ + static_cast<int>(last % w),
            ymin_ + static_cast<int>(last / w)};
}

void CellPlane::copyRunColumns(const CellPlane& src, const RowRun& run, int xa, int xb) {
    if (run.empty()) return;
    for (int x = std::max(xa, xmin_); x <= std::min(xb, xmax_); ++x) {
        const int top = run.top(x), bottom = run.bottom(x);
        // The source is read at this plane's offsets, which match only for planes of the same
        // bounds, as copyRowRun ensures.
        if (top <= bottom)
            std::copy_n(src.data_.begin() + offset(x, top), bottom - top + 1, data_.begin() + offset(x, top));
    }
}

bool CellPlane::swapCells(CellPlane& other) {
    if (!sameBounds(other)) return false;
    // Only the storage moves. The bounds are equal, so they stay valid for both planes.
    data_.swap(other.data_);
    return true;
}

uint64_t CellPlane::hash() const {
    uint64_t h = 0xcbf29ce484222325ull;
    // Walks rows with x fastest, so the hash does not depend on the column storage.
    for (int y = ymin_; y <= ymax_; ++y)
        for (int x = xmin_; x <= xmax_; ++x) {
            h ^= rawGet(x, y);
            h *= 0x100000001b3ull;
        }
    return h;
}

} // namespace cx
