// A byte plane indexed (x, y) over xmin..xmax, ymin..ymax. A read outside
// the plane gives 0 and a write outside is dropped, so no index can leave
// the allocation. A plane that cannot be allocated raises Out of memory and
// keeps its old bounds and cells.
//
// The cells are stored column after column, y varying fastest: the engine
// walks each column of the lattice from top to bottom (x outer, y inner),
// so the cells it reads one after another lie close together in memory.
// Where the program's results depend on an order of the cells (the plane
// shift's block of cells, the hash), it is the order of rows, x fastest,
// whatever the storage.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace cx {

// Where a run of cells taken in the order of rows lies in a plane stored
// column by column: from its first cell (x0, y0) to its last (x1, y1), the
// end of one row, whole rows and the start of another, so in each column
// one unbroken stretch of y, top(x) .. bottom(x) (none where top > bottom).
struct RowRun {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1; // y1 < y0: no cell at all
    bool empty() const { return y1 < y0; }
    int top(int x) const { return x >= x0 ? y0 : y0 + 1; }
    int bottom(int x) const { return x <= x1 ? y1 : y1 - 1; }
};

// The type a plane's cells are stored as: a byte type of their own, so that
// a store of a cell can change nothing but cells, and the engine's compiler
// need not load the run's values and the parameters again after each one.
// The cells can still be read and written as plain bytes (bytes()), as any
// object can.
enum class PlaneByte : uint8_t {};

class CellPlane {
public:
    CellPlane() = default;
    // Bounds -margin .. w + margin and -margin .. h + margin, all cells 0.
    void create(int w, int h, int margin = 180) { createBounds(-margin, w + margin, -margin, h + margin); }
    // All cells 0 at these bounds; a plane that has them already is cleared
    // where it lies, without a new allocation.
    void createBounds(int xmin, int xmax, int ymin, int ymax);
    bool hasBounds(int xmin, int xmax, int ymin, int ymax) const {
        return xmin_ == xmin && xmax_ == xmax && ymin_ == ymin && ymax_ == ymax;
    }
    void clear() { data_.clear(); xmin_ = ymin_ = 0; xmax_ = ymax_ = -1; stride_ = 0; }

    int xmin() const { return xmin_; }
    int xmax() const { return xmax_; }
    int ymin() const { return ymin_; }
    int ymax() const { return ymax_; }
    // The distance in memory from one column to the next.
    int stride() const { return stride_; }
    bool empty() const { return data_.empty(); }
    bool sameBounds(const CellPlane& o) const { return hasBounds(o.xmin_, o.xmax_, o.ymin_, o.ymax_); }
    bool inside(int x, int y) const { return x >= xmin_ && x <= xmax_ && y >= ymin_ && y <= ymax_; }

    uint8_t get(int x, int y) const { return inside(x, y) ? rawGet(x, y) : 0; }
    // Stores the low 8 bits of v.
    void set(int x, int y, int32_t v) {
        if (inside(x, y)) rawSet(x, y, v);
    }
    // Unchecked access for paths whose reach was checked in advance.
    uint8_t rawGet(int x, int y) const { return static_cast<uint8_t>(data_[offset(x, y)]); }
    void rawSet(int x, int y, int32_t v) { data_[offset(x, y)] = static_cast<PlaneByte>(v); }
    // Where cell (x, y) is stored.
    size_t offset(int x, int y) const {
        return static_cast<size_t>(x - xmin_) * static_cast<size_t>(stride_) + static_cast<size_t>(y - ymin_);
    }
    // The place of cell (x, y) in the order of rows (x fastest).
    size_t rowOrder(int x, int y) const {
        return static_cast<size_t>(y - ymin_) * static_cast<size_t>(width()) + static_cast<size_t>(x - xmin_);
    }
    int width() const { return xmax_ - xmin_ + 1; }
    int height() const { return ymax_ - ymin_ + 1; }
    // The cells as stored, as plain bytes.
    std::span<uint8_t> bytes() { return {reinterpret_cast<uint8_t*>(data_.data()), data_.size()}; }
    std::span<const uint8_t> bytes() const { return {reinterpret_cast<const uint8_t*>(data_.data()), data_.size()}; }
    // The cells as stored, for the engine's unchecked scan.
    PlaneByte* cells() { return data_.data(); }

    // Re-create at new bounds keeping the cells that lie in both.
    void reshape(int xmin, int xmax, int ymin, int ymax);
    // Copies `count` cells of src, taken in the order of rows from place
    // `from` on, to the places from `to` on in this plane's order of rows;
    // nothing past the end of either plane.
    void copyRowRun(const CellPlane& src, size_t from, size_t to, size_t count);
    // The cells `count` cells from place `from` on in the order of rows
    // cover, clipped to the plane.
    RowRun rowRun(size_t from, size_t count) const;
    // copyRowRun from a plane of the same bounds with from == to, the run
    // given by rowRun, in the columns xa .. xb only: columns are stored
    // apart, so copies of different columns can run side by side.
    void copyRunColumns(const CellPlane& src, const RowRun& run, int xa, int xb);
    // Exchanges the cells with a plane of the same bounds (nothing
    // otherwise); true where they were exchanged.
    bool swapCells(CellPlane& other);
    // 64-bit FNV-1a of the cells in the order of rows.
    uint64_t hash() const;

private:
    int xmin_ = 0, xmax_ = -1, ymin_ = 0, ymax_ = -1;
    int stride_ = 0;
    std::vector<PlaneByte> data_;
};

} // namespace cx
