#include "platform/plane.h"

#include <algorithm>

namespace cx {

void CellPlane::createBounds(int xmin, int xmax, int ymin, int ymax) {
    xmin_ = xmin;
    xmax_ = xmax;
    ymin_ = ymin;
    ymax_ = ymax;
    stride_ = std::max(0, xmax - xmin + 1);
    int rows = std::max(0, ymax - ymin + 1);
    data_.assign(static_cast<size_t>(stride_) * rows, 0);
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
    for (uint8_t b : data_) {
        h ^= b;
        h *= 0x100000001b3ull;
    }
    return h;
}

} // namespace cx
