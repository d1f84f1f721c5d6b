// CellScan: everything one generation's scan works on (the six planes seen
// through PlaneAccess, the generation's rule data and its plan), and the
// neighbour access every phase shares. The phases are in the files of their
// families (engine/README.md); engine/cell.h runs them in order.
//
// The template flag Unchecked is the plan's choice of plane access
// (ScanPlan::unchecked): unchecked, every cell read or written lies inside
// all six planes (the plan checked every reach, cellReach()); checked, a
// read outside gives 0 and a write outside is dropped.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/kernel_catalogue.h"
#include "engine/lean_plan.h"
#include "engine/rules_frame.h"
#include "engine/run_state.h"
#include "engine/scan_plan.h"
#include "platform/arith.h"
#include "program/program.h"

namespace cx {

// A block of the split scan (engine/split_scan.h) writes the planes other
// than CellNext only where no cell of another block reads what it writes:
// the cells whose x lies strictly between lo and hi, farther than every
// reach from the other blocks' columns. Elsewhere a write that leaves the
// byte as it is, is passed over, and one that changes it ends the block's
// scan with BlockConflict, so the cell is scanned again in order. The
// sequential scan has no guard.
struct BlockGuard {
    int64_t lo = 0, hi = 0;
    bool own(int32_t x) const { return x > lo && x < hi; }
};
// A block's write that another block may read, or that lands away from the
// cell: the block cannot make it on its own.
struct BlockConflict {};

// One plane as the scan sees it.
template <bool Unchecked>
class PlaneAccess;

// The unchecked scan reads and writes the planes' cells as stored, as
// PlaneByte (platform/plane.h): a store through uint8_t may change any
// object, so after every plane write the compiler would load the run state,
// the parameters and the plane origins again; a store of a PlaneByte can
// change only cells. The six planes share their bounds and so one stride,
// which the scan hands to every view of a plane it makes (CellScan::now()
// and the others): the distance of a cell from the origin is then computed
// once for all six.
//
// setGuarded() is a write of a block of the split scan under its guard:
// the cell (x, y) of the updated cell itself, or away from it (away:
// FreakSpread's target, which a block never makes alone).
template <>
class PlaneAccess<true> {
public:
    PlaneAccess(PlaneByte* origin, ptrdiff_t stride) : origin_(origin), stride_(stride) {}
    uint8_t get(int32_t x, int32_t y) const { return static_cast<uint8_t>(*at(x, y)); }
    // The byte of cell (x, y), and the distance in memory of a step of
    // (dx, dy) cells.
    const PlaneByte* cell(int32_t x, int32_t y) const { return at(x, y); }
    ptrdiff_t distance(ptrdiff_t dx, ptrdiff_t dy) const { return dx * stride_ + dy; }
    void set(int32_t x, int32_t y, int32_t v) const { *at(x, y) = static_cast<PlaneByte>(v); }
    void setGuarded(int32_t x, int32_t y, int32_t v, const BlockGuard& guard, bool away = false) const {
        if (!away && guard.own(x)) *at(x, y) = static_cast<PlaneByte>(v);
        else if (get(x, y) != static_cast<uint8_t>(v)) throw BlockConflict{};
    }

private:
    PlaneByte* at(int32_t x, int32_t y) const { return origin_ + static_cast<ptrdiff_t>(x) * stride_ + y; }
    PlaneByte* origin_; // cell (0, 0)
    ptrdiff_t stride_;
};

// (The checked scan is never split.)
template <>
class PlaneAccess<false> {
public:
    explicit PlaneAccess(CellPlane* pl) : pl_(pl) {}
    uint8_t get(int32_t x, int32_t y) const { return pl_->get(x, y); }
    void set(int32_t x, int32_t y, int32_t v) const { pl_->set(x, y, v); }

private:
    CellPlane* pl_;
};

// The sparse test's sample (the count of ones, the Or and the byte sum of
// the nine cells of the custom neighbourhood in CellNow) of every row of one
// lattice column, taken before the column is scanned (sampleColumn in
// engine/sample.h) by the unchecked scan; where a phase writes
// CellNow, the rows a changed cell lies in are taken again (resampleColumn).
struct NbSample {
    int32_t ones, orv, sum; // sum: the low byte
};
struct ColumnSample {
    std::vector<uint8_t> ones, orv, sum; // by row y
    NbSample at(int32_t y) const {
        const size_t i = static_cast<size_t>(y);
        return {ones[i], orv[i], sum[i]};
    }
    void resize(int32_t rowLimit) {
        const size_t n = static_cast<size_t>(rowLimit) + 1;
        ones.resize(n);
        orv.resize(n);
        sum.resize(n);
    }
};

// Everything a generation's scan works on, taken afresh after each yield.
template <bool Unchecked>
struct CellScan {
    Program& p;
    RunState& rs;
    Surface& mem; // the memory bitmap the pixels are drawn into

private:
    CellPlane* planes_[6];
    PlaneByte* origins_[6] = {}; // cell (0, 0) of each, unchecked scans
    ptrdiff_t stride_;
    PlaneAccess<Unchecked> view(int k) const {
        if constexpr (Unchecked) return PlaneAccess<true>(origins_[k], stride_);
        else return PlaneAccess<false>(planes_[k]);
    }

public:
    // The guards of a block of the split scan, of CellNow and of CellPrev
    // and CellPrev2, which the phases that write those planes at an updated
    // cell take where the block's scan is compiled Guarded; none in the
    // sequential scan.
    const BlockGuard* guard = nullptr;
    const BlockGuard* historyGuard = nullptr;

    // the six planes, seen as PlaneAccess
    PlaneAccess<Unchecked> now() const { return view(0); }
    PlaneAccess<Unchecked> next() const { return view(1); }
    PlaneAccess<Unchecked> prev() const { return view(2); }
    PlaneAccess<Unchecked> prev2() const { return view(3); }
    PlaneAccess<Unchecked> draw() const { return view(4); }
    PlaneAccess<Unchecked> region() const { return view(5); }
    RulesFrame rules; // the rule tables and divisors of this generation
    SlotRows slots;   // the kernel rows of this generation's slots
    MorphRows morph;  // and of its morph selects
    // The forms this generation takes; the lean form's values fixed at the
    // first updated cell are kept in plan.lean.
    ScanPlan plan;
    // Unchecked scans: the custom neighbourhood as byte distances from the
    // cell, the same in all six planes (they share their bounds).
    ptrdiff_t nbStep[9] = {};
    // and those of the ordinary neighbours whose flag is on (RulesFrame::nbOn)
    ptrdiff_t nbOnStep[8] = {};
    ColumnSample column; // the sample taken ahead, where the scan takes it
    // FreakSpread's second write of CellNow, in cells from the updated cell,
    // where it can write one this generation (watchTarget)
    bool watchTarget = false;
    int32_t targetDx = 0, targetDy = 0;
    // Where a write of CellNow changed a cell: the rows of the column, below
    // the cell scanned, whose sample the change reaches, as distances from
    // its row (resampleColumn) for a write of the cell itself and of
    // FreakSpread's target. Only lattice rows below it are read later.
    int ownRows = 0, targetRows = 0;
    int32_t ownRow[9] = {}, targetRow[9] = {};
    // The sparse test decided from the sample alone (plan.sparseByTable):
    // true where the sample's count of ones, Or or byte sum (sparseKey, by
    // the variant) lets the cell take the full update.
    int sparseKey = 0; // 0 the count of ones, 1 the Or, 2 the byte sum
    bool sparsePass[256] = {};

    // The scan of a generation, with the frame, the slot rows and the plan
    // taken for it.
    CellScan(Program& prog, RunState& run, Surface& memBmp, const RulesFrame& fr, const SlotRows& sr,
             const ScanPlan& pl)
        : p(prog), rs(run), mem(memBmp),
          planes_{&prog.CellNow, &prog.CellNext, &prog.CellPrev, &prog.CellPrev2, &prog.DrawGrid, &prog.CellRegion},
          stride_(prog.CellNow.stride()), rules(fr), slots(sr), morph(prog), plan(pl) {
        setUp();
    }
    // The same with everything taken here, as the scan of a lattice inside
    // the planes (tests that drive the phases directly).
    CellScan(Program& prog, RunState& run, Surface& memBmp)
        : p(prog), rs(run), mem(memBmp),
          planes_{&prog.CellNow, &prog.CellNext, &prog.CellPrev, &prog.CellPrev2, &prog.DrawGrid, &prog.CellRegion},
          stride_(prog.CellNow.stride()), rules(prog, run), slots(prog), morph(prog),
          plan(planScan(prog, run, rules, slots, Unchecked)) {
        setUp();
    }

private:
    void setUp() {
        if constexpr (Unchecked)
            for (int k = 0; k < 6; ++k) origins_[k] = planes_[k]->cells() + planes_[k]->offset(0, 0);
        if constexpr (Unchecked)
            for (int k = 0; k <= 8; ++k)
                nbStep[k] = now().distance(rules.dx[k], rules.dy[k]);
        if constexpr (Unchecked)
            for (int i = 0; i < rules.nbOnCount; ++i) nbOnStep[i] = nbStep[rules.nbOn[i]];
        if (plan.sparseByTable) buildSparseTable();
        if (rs.FreakCount > 0 && rules.freak.valid) {
            watchTarget = true;
            targetDx = wrapMul(rules.freak.tdx, rules.zoom);
            targetDy = wrapMul(rules.freak.tdy, rules.zoom);
        }
        if constexpr (Unchecked) {
            // the neighbour k of row r is the changed cell where dx[k] is the
            // change's column distance and r = the change's row - dy[k]
            const int64_t step = p.Fine[295];
            auto rows = [&](int64_t colDistance, int64_t rowDistance, int32_t* out) {
                int n = 0;
                for (int k = 0; k <= 8; ++k) {
                    const int64_t d = rowDistance - rules.dy[k];
                    if (rules.dx[k] == colDistance && d > 0 && step >= 1 && d % step == 0 && d <= INT32_MAX)
                        out[n++] = static_cast<int32_t>(d);
                }
                return n;
            };
            ownRows = rows(0, 0, ownRow);
            if (watchTarget) targetRows = rows(targetDx, targetDy, targetRow);
        }
    }

    // Where the sparse test of every cell is a function of its sample of
    // CellNow (the plan's conditions), a passive cell changes nothing but
    // what PassiveCellStep writes and the sample's run values, which the
    // next cell that takes the full update sets again; the scan stores them
    // for the last cell only. The table holds, for each value of the
    // variant's sample, whether the cell takes the full update.
    void buildSparseTable() {
        const auto& f = p.Fine;
        const int32_t sel = f[307], divisor = f[365];
        sparseKey = sel == 3 ? 2 : sel == 2 ? 1 : 0;
        const int32_t base = wrapMul(f[376], rs.OrxBase);
        for (int32_t v = 0; v < 256; ++v) {
            const int32_t sparseVal = sel == 1 ? 1 : v;
            const int32_t r = sparseVal < divisor ? sparseVal : imod(sparseVal, divisor);
            sparsePass[v] = wrapSub(r, base) >= 1;
        }
    }
};
// Neighbour k (0..8) of the custom neighbourhood of (x, y) in one plane.
template <bool Unchecked>
inline uint8_t neighbour(const CellScan<Unchecked>& s, const PlaneAccess<Unchecked>& pl, int32_t x, int32_t y, int k) {
    if constexpr (Unchecked) return static_cast<uint8_t>(pl.cell(x, y)[s.nbStep[k]]);
    else return pl.get(wrapAdd(x, s.rules.dx[k]), wrapAdd(y, s.rules.dy[k]));
}

} // namespace cx
