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
    const int64_t cols = std::max<int64_t>(0, int64_t{xmax} - xmin + 1);
    const int64_t rows = std::max<int64_t>(0, int64_t{ymax} - ymin + 1);
    if (cols > INT_MAX) raise(ErrOutOfMemory);
    // the new cells first: only once they exist do the bounds change
    std::vector<PlaneByte> cells = newBuffer(static_cast<size_t>(cols) * static_cast<size_t>(rows), PlaneByte{0});
    data_.swap(cells);
    xmin_ = xmin;
    xmax_ = xmax;
    ymin_ = ymin;
    ymax_ = ymax;
    stride_ = static_cast<int>(cols);
}

void CellPlane::reshape(int xmin, int xmax, int ymin, int ymax) {
    CellPlane n;
    n.createBounds(xmin, xmax, ymin, ymax);
    int x0 = std::max(xmin, xmin_), x1 = std::min(xmax, xmax_);
    int y0 = std::max(ymin, ymin_), y1 = std::min(ymax, ymax_);
    if (x0 <= x1)
        for (int y = y0; y <= y1; ++y)
            std::copy_n(data_.begin() + offset(x0, y), x1 - x0 + 1, n.data_.begin() + n.offset(x0, y));
    *this = std::move(n);
}

uint64_t CellPlane::hash() const {
    uint64_t h = 0xcbf29ce484222325ull;
    for (uint8_t b : bytes()) {
        h ^= b;
        h *= 0x100000001b3ull;
    }
    return h;
}

} // namespace cx
