// The lane form of the lean updated cell inside the scan's loops: one
// lattice column at a time, by the lanes (engine/lanes/lean_lanes.cpp)
// wherever a vector of its rows fills, by the scalar form for the rows that
// do not fill one and from a vector holding a cell that may raise on (the
// scalar form raises there, with every earlier write made).
//
// The lanes leave the run values as they found them; the scalar form's lean
// cell leaves them as its own cell sets them. So where the column's last
// updated cell was the lanes', its CellNext byte and pixel are put back and
// it is run once more in the scalar form: it reads only values it writes
// itself or that hold still, so it writes the same byte and pixel, and
// leaves the run values the scan in order leaves.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/cell_scan.h"
#include "engine/lanes/lane_cell.h"
#include "engine/lanes/lane_plan.h"
#include "engine/sample.h"

namespace cx {

// After the first updated cell: the lane program, where the plan takes the
// lane form.
inline void primeLanes(CellScan<true>& s) {
    s.plan.lanes.prime(s.p, s.rs, s.rules, s.slots, s.plan, s.now().distance(1, 0), s.nbOnStep, s.sparsePass);
}

// The last updated cell the lanes ran, to be run again in the scalar form
// at the end of the scan (y -1: none, or a scalar cell ran after it), with
// the CellNext byte and pixel it had before.
struct LanePending {
    int32_t x = 0, y = -1;
    uint8_t next = 0;
    bool onBitmap = false;
    int32_t pixel = 0;
    // Puts back its byte and pixel.
    void restore(CellScan<true>& s) const {
        s.p.CellNext.rawSet(x, y, next);
        if (onBitmap) s.mem.setPixel(x, y, pixel);
    }
};

// The sample of column x that the lanes read: only the arrays they take
// (the sparse test's key, and NbCount's where the score reads it), sixteen
// rows at once as sampleColumn takes them (engine/sample.h), from the same
// definition (SampleSums); the rows the scalar form runs are sampled whole
// (sampleRow) before it runs them. At lattice steps above 8 the whole
// sample, as sampleColumn takes it.
inline void sampleColumnForLanes(CellScan<true>& s, int32_t x, int32_t rowLimit, int32_t step, int keyArray,
                                 int countArray) {
    if (step > 8) {
        sampleColumn(s, x, rowLimit, step);
        return;
    }
    const PlaneByte* centre = s.now().cell(x, 0);
    const PlaneByte* src[9];
    for (int k = 0; k <= 8; ++k) src[k] = centre + s.nbStep[k];
    ColumnSample& c = s.column;
    uint8_t* arrays[3] = {c.ones.data(), c.orv.data(), c.sum.data()};
    const bool want[3] = {keyArray == 0 || countArray == 0, keyArray == 1 || countArray == 1,
                          keyArray == 2 || countArray == 2};
    int32_t y = 0;
#if defined(__GNUC__)
    for (; y + 15 <= rowLimit; y += 16) {
        SampleSums<Lanes> t;
        Lanes v[9];
        for (int k = 0; k <= 8; ++k) std::memcpy(&v[k], src[k] + y, sizeof v[k]);
        if (want[0]) {
            for (int k = 0; k <= 8; ++k) t.ones -= whereOne(v[k]);
            std::memcpy(arrays[0] + y, &t.ones, sizeof t.ones);
        }
        if (want[1]) {
            for (int k = 0; k <= 8; ++k) t.orv |= v[k];
            std::memcpy(arrays[1] + y, &t.orv, sizeof t.orv);
        }
        if (want[2]) {
            for (int k = 0; k <= 8; ++k) t.sum += v[k];
            std::memcpy(arrays[2] + y, &t.sum, sizeof t.sum);
        }
    }
#endif
    for (; y <= rowLimit; ++y) sampleRow(c, src, y);
}
// The whole sample of row y of column x (before the scalar form runs it).
inline void sampleRowForLanes(CellScan<true>& s, int32_t x, int32_t y) {
    const PlaneByte* centre = s.now().cell(x, 0);
    const PlaneByte* src[9];
    for (int k = 0; k <= 8; ++k) src[k] = centre + s.nbStep[k];
    sampleRow(s.column, src, y);
}

// Column x with the sample taken ahead and the sparse test by table; cell(y)
// runs lattice row y in the scalar form, as the loop does (the passive
// branch, or the updated cell). With `pending`, the column's last updated
// cell, where the lanes ran it, is left to the caller to run again after
// the scan (nothing between reads the run values but cells, which read only
// what they write or what holds still); without, it runs again here.
template <class Cell>
void LaneScanColumn(CellScan<true>& s, int32_t x, int32_t rowLimit, int32_t step, Cell cell,
                    LanePending* pending = nullptr) {
    thread_local LaneScratch scratch;
    const int32_t countMode = s.p.Fine[366];
    const int countArray = s.plan.lanes.cell->scoreFixed ? -1 : countMode == 1 ? 1 : countMode == 2 ? 2 : 0;
    sampleColumnForLanes(s, x, rowLimit, step, s.sparseKey, countArray);
    const int32_t rows = rowLimit / step + 1;
    // the last row whole: the end of the scan may store its sample
    sampleRowForLanes(s, x, (rows - 1) * step);
    ColumnSample& sample = s.column;
    const uint8_t* key = s.sparseKey == 0 ? sample.ones.data() : s.sparseKey == 1 ? sample.orv.data() : sample.sum.data();
    const uint8_t* count = countArray == 1 ? sample.orv.data() : countArray == 2 ? sample.sum.data() : sample.ones.data();
    auto bytes = [x](CellPlane& pl) { return reinterpret_cast<uint8_t*>(pl.cells() + pl.offset(x, 0)); };
    Surface& mem = s.mem;
    const bool onBitmap = x >= 0 && x < mem.width() && mem.height() > 0;
    LaneColumn col{bytes(s.p.CellNow),
                   bytes(s.p.CellPrev),
                   bytes(s.p.CellPrev2),
                   bytes(s.p.CellNext),
                   key,
                   s.plan.lanes.cell->scoreFixed ? nullptr : count,
                   rows,
                   step,
                   onBitmap ? mem.pixels().data() + x : nullptr,
                   mem.width(),
                   onBitmap ? std::min(rows, (mem.height() - 1) / step + 1) : 0,
                   s.p.CellNext.ymax() + 1};
    LaneResult out;
    laneColumn(*s.plan.lanes.cell, col, scratch, out);
    s.rs.UpdatedCells += out.updated;

    const int64_t before = s.rs.UpdatedCells;
    for (int32_t j = out.done; j < rows; ++j) {
        sampleRowForLanes(s, x, j * step);
        cell(j * step);
    }
    if (s.rs.UpdatedCells != before) {
        if (pending) pending->y = -1; // the scalar form ran the last one
        return;
    }
    if (out.lastRow < 0) return;
    const LanePending last{x, out.lastRow * step, out.lastNext, onBitmap && out.lastRow < col.pixelRows, out.lastPixel};
    if (pending) {
        *pending = last;
        return;
    }
    last.restore(s);
    sampleRowForLanes(s, x, last.y);
    cell(last.y);
    --s.rs.UpdatedCells; // (counted by the lanes)
}

} // namespace cx
