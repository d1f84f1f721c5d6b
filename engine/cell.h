// The cell scan of one generation and the per-cell phases it runs.
//
// A scan reads and writes the planes through a CellScan. Once per generation
// the plan (engine/scan_plan.h) checks whether every cell any phase can
// reach from the lattice lies inside all six planes; if so the scan runs
// with unchecked plane access (the template flag Unchecked), otherwise every
// access is bounds-checked (a read outside gives 0, a write outside is
// dropped). Both give the same picture wherever the checked one stays in
// bounds.
//
// Each phase that reads or writes away from its own cell must report its
// largest offset in cellReach().
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/kernel_catalogue.h"
#include "engine/lean_plan.h"
#include "engine/phase_rules.h"
#include "engine/rules_frame.h"
#include "engine/run_state.h"
#include "engine/scan_plan.h"
#include "platform/arith.h"
#include "program/program.h"

namespace cx {

// One plane as the scan sees it.
template <bool Fast>
class PlaneAccess;

// The unchecked scan reads and writes the planes' cells as stored, as
// PlaneByte (platform/plane.h): a store through uint8_t may change any
// object, so after every plane write the compiler would load the run state,
// the parameters and the plane origins again; a store of a PlaneByte can
// change only cells. The six planes share their bounds and so one stride,
// which the scan hands to every view of a plane it makes (CellScan::now()
// and the others): the distance of a cell from the origin is then computed
// once for all six.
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

private:
    PlaneByte* at(int32_t x, int32_t y) const { return origin_ + static_cast<ptrdiff_t>(x) * stride_ + y; }
    PlaneByte* origin_; // cell (0, 0)
    ptrdiff_t stride_;
};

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
// engine/phase_kernels.h) by the unchecked scan; where a phase writes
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
template <bool Fast>
struct CellScan {
    Program& p;
    RunState& rs;
    Surface& mem; // the memory bitmap the pixels are drawn into

private:
    CellPlane* planes_[6];
    PlaneByte* origins_[6] = {}; // cell (0, 0) of each, unchecked scans
    ptrdiff_t stride_;
    PlaneAccess<Fast> view(int k) const {
        if constexpr (Fast) return PlaneAccess<true>(origins_[k], stride_);
        else return PlaneAccess<false>(planes_[k]);
    }

public:
    // the six planes, seen as PlaneAccess
    PlaneAccess<Fast> now() const { return view(0); }
    PlaneAccess<Fast> next() const { return view(1); }
    PlaneAccess<Fast> prev() const { return view(2); }
    PlaneAccess<Fast> prev2() const { return view(3); }
    PlaneAccess<Fast> draw() const { return view(4); }
    PlaneAccess<Fast> region() const { return view(5); }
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
          plan(planScan(prog, run, rules, slots, Fast)) {
        setUp();
    }

private:
    void setUp() {
        if constexpr (Fast)
            for (int k = 0; k < 6; ++k) origins_[k] = planes_[k]->cells() + planes_[k]->offset(0, 0);
        if constexpr (Fast)
            for (int k = 0; k <= 8; ++k)
                nbStep[k] = now().distance(rules.dx[k], rules.dy[k]);
        if constexpr (Fast)
            for (int i = 0; i < rules.nbOnCount; ++i) nbOnStep[i] = nbStep[rules.nbOn[i]];
        if (plan.sparseByTable) buildSparseTable();
        if (rs.FreakCount > 0 && rules.freak.valid) {
            watchTarget = true;
            targetDx = wrapMul(rules.freak.tdx, rules.zoom);
            targetDy = wrapMul(rules.freak.tdy, rules.zoom);
        }
        if constexpr (Fast) {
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
template <bool Fast>
inline uint8_t neighbour(const CellScan<Fast>& s, const PlaneAccess<Fast>& pl, int32_t x, int32_t y, int k) {
    if constexpr (Fast) return static_cast<uint8_t>(pl.cell(x, y)[s.nbStep[k]]);
    else return pl.get(wrapAdd(x, s.rules.dx[k]), wrapAdd(y, s.rules.dy[k]));
}

// ---- the per-cell phases, in the order the scan runs them ----------------------


// 1. OrxSlotFirst, 2. SparseTest, 3. OrxSlots, 4. MorphSelects,
// 11. PixelColour and 12. PassiveCellStep:
} // namespace cx
#include "engine/phase_kernels.h"
namespace cx {

// 5. RulePipeline, 6. MidiCounters, 7. CvonFactorStep, 8. WriteNextState,
// 9. FreakSpread, 10. FrameEdgeNow: engine/phase_rules.h.

// 13. The per-cell tail (CellTail, engine/phase_rules.h).

// The phases of an updated cell, out of the lattice loop: the loop over the
// mostly passive cells stays small, and in here the updated cell's values
// get the registers. The phases are inlined into it (flatten): called one by
// one, each would pass the cell's values through memory and pay its call.
//
// Lean: the lean form (engine/lean_plan.h), after the generation's first
// updated cell.
template <bool F, bool Lean = false>
[[gnu::noinline, gnu::flatten]] void UpdatedCell(CellScan<F>& s, int32_t x, int32_t y) {
    OrxSlots<F, Lean>(s, x, y);
    MorphSelects(s, x, y);
    RulePipeline<F, Lean>(s, x, y);
    MidiCounters(s, x, y);
    CvonFactorStep(s, x, y);
    WriteNextState<F, Lean>(s, x, y);
    FreakSpread<F, Lean>(s, x, y);
    FrameEdgeNow(s, x, y);
    PixelColour(s, x, y);
}

// An updated cell in a generation that takes the lean form or not (Lean):
// its first updated cell takes the full form and fixes what the lean form
// takes as fixed.
template <bool F, bool Lean>
[[gnu::always_inline]] inline void RunUpdatedCell(CellScan<F>& s, int32_t x, int32_t y) {
    if constexpr (Lean) {
        if (s.plan.lean.primed) {
            UpdatedCell<F, true>(s, x, y);
            return;
        }
        UpdatedCell<F, false>(s, x, y);
        s.plan.lean.prime(s.p, s.rs, s.rules);
    } else {
        UpdatedCell<F, false>(s, x, y);
    }
}

// The run values of the sparse test where it is decided by table
// (ScanPlan::sparseByTable), for the cell whose sample is `sample`.
inline void storeSparseSample(const Program& p, RunState& rs, NbSample sample) {
    rs.NbOnes = sample.ones;
    rs.NbOr = sample.orv;
    rs.NbSum = sample.sum;
    const int32_t countMode = p.Fine[366];
    rs.NbCount = countMode == 1 ? sample.orv : countMode == 2 ? sample.sum : sample.ones;
    const int32_t sel = p.Fine[307];
    rs.SparseVal = sel == 1 ? 1 : sel == 2 ? sample.orv : sel == 3 ? sample.sum : sample.ones;
    rs.DrawMask = -1;
}

// One lattice cell. Updated: the sparse test went by table and let the cell
// take the full update (which also says that there is no first kernel slot
// and no per-cell tail).
template <bool F, Sampling How, bool Lean, bool Updated = false>
[[gnu::always_inline]] inline void CellStep(CellScan<F>& s, int32_t x, int32_t y, int32_t rowLimit) {
    if constexpr (!Updated) OrxSlotFirst(s, x, y);
    NbSample sample;
    if constexpr (How == Sampling::Gather) sample = gatherSample(s, x, y);
    else sample = s.column.at(y);
    // Watched: the cells of CellNow this cell may write, as they were, so
    // that a change is found by comparing (an unchanged cell leaves every
    // sample as it is)
    [[maybe_unused]] uint8_t own = 0;
    if constexpr (How == Sampling::Watched) own = s.now().get(x, y);
    bool updated;
    if constexpr (Updated) {
        storeSparseSample(s.p, s.rs, sample);
        updated = true;
    } else {
        updated = SparseTestOf(s, x, y, sample);
    }
    if (updated) {
        ++s.rs.UpdatedCells;
        if constexpr (How == Sampling::Watched) {
            if (s.watchTarget) {
                const int32_t tx = wrapAdd(x, s.targetDx), ty = wrapAdd(y, s.targetDy);
                const uint8_t target = s.now().get(tx, ty);
                RunUpdatedCell<F, Lean>(s, x, y);
                if (s.now().get(tx, ty) != target) resampleColumn(s, x, y, s.targetRow, s.targetRows, rowLimit);
            } else {
                RunUpdatedCell<F, Lean>(s, x, y);
            }
        } else {
            RunUpdatedCell<F, Lean>(s, x, y);
        }
    } else {
        PassiveCellStep(s, x, y);
    }
    if constexpr (!Updated) CellTail(s, x, y);
    if constexpr (How == Sampling::Watched)
        if (s.now().get(x, y) != own) resampleColumn(s, x, y, s.ownRow, s.ownRows, rowLimit);
    s.rs.RuleVal = 0;
}

// The lattice: columns x = 0, step, 2 step ... up to colLimit (outer loop),
// rows likewise up to rowLimit. The caller reads the limits and the step
// from the live parameters when the scan begins. Where the sample is taken
// ahead (the unchecked scan), each column's is taken before its cells; where
// the sparse test goes by table (ByTable), a passive cell takes one lookup
// and its passive step.
//
// The phases of every cell are inlined into the loop (flatten), those of an
// updated cell into UpdatedCell.
template <bool F, Sampling How, bool ByTable = false, bool Lean = false>
[[gnu::flatten]] void ScanLattice(CellScan<F>& s, int32_t colLimit, int32_t rowLimit, int32_t step) {
    s.rs.UpdatedCells = 0;
    if constexpr (How != Sampling::Gather) s.column.resize(rowLimit);
    [[maybe_unused]] const uint8_t* key = nullptr;
    [[maybe_unused]] bool lastPassive = false;
    if constexpr (ByTable) {
        ColumnSample& c = s.column;
        key = s.sparseKey == 0 ? c.ones.data() : s.sparseKey == 1 ? c.orv.data() : c.sum.data();
    }
    for (int32_t x = 0; x <= colLimit; x += step) {
        if constexpr (How != Sampling::Gather) sampleColumn(s, x, rowLimit, step);
        for (int32_t y = 0; y <= rowLimit; y += step) {
            if constexpr (ByTable) {
                lastPassive = !s.sparsePass[key[y]];
                if (lastPassive) PassiveCellStep(s, x, y);
                else CellStep<F, How, Lean, true>(s, x, y, rowLimit);
                continue;
            }
            CellStep<F, How, Lean>(s, x, y, rowLimit);
        }
    }
    if constexpr (ByTable)
        if (lastPassive) storeSparseSample(s.p, s.rs, s.column.at(rowLimit - rowLimit % step));
    // the lean form leaves OrxSum to the end: the slots hold the last
    // updated cell's values
    if constexpr (Lean)
        if (s.plan.lean.primed && !s.plan.lean.orxSumUsed) s.rs.OrxSum = orxSumOf(s.rs);
}

// The scan of one generation in the form its settings allow; the sample is
// taken ahead (unchecked scans), watched where a phase writes CellNow.
template <bool F, Sampling How>
void ScanWithForms(CellScan<F>& s, int32_t colLimit, int32_t rowLimit, int32_t step) {
    if constexpr (How == Sampling::Gather) {
        // (the sparse test by table reads the sample taken ahead)
        if (s.plan.lean.on) ScanLattice<F, How, false, true>(s, colLimit, rowLimit, step);
        else ScanLattice<F, How, false, false>(s, colLimit, rowLimit, step);
    } else if (s.plan.lean.on) {
        if (s.plan.sparseByTable) ScanLattice<F, How, true, true>(s, colLimit, rowLimit, step);
        else ScanLattice<F, How, false, true>(s, colLimit, rowLimit, step);
    } else {
        if (s.plan.sparseByTable) ScanLattice<F, How, true, false>(s, colLimit, rowLimit, step);
        else ScanLattice<F, How, false, false>(s, colLimit, rowLimit, step);
    }
}

// The scan of one generation as its plan says: the sample's form, the
// sparse test by table and the lean form (the access is the template's).
template <bool F>
void ScanAsPlanned(CellScan<F>& s, int32_t colLimit, int32_t rowLimit, int32_t step) {
    switch (s.plan.sampling) {
    case Sampling::Gather: ScanWithForms<F, Sampling::Gather>(s, colLimit, rowLimit, step); break;
    case Sampling::Ahead:
        if constexpr (F) ScanWithForms<F, Sampling::Ahead>(s, colLimit, rowLimit, step);
        break;
    case Sampling::Watched:
        if constexpr (F) ScanWithForms<F, Sampling::Watched>(s, colLimit, rowLimit, step);
        break;
    }
}

} // namespace cx
