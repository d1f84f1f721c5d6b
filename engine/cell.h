// The cell scan of one generation and the per-cell phases it runs.
//
// A scan reads and writes the planes through a CellScan. Once per generation
// the run checks whether every cell any phase can reach from the lattice lies
// inside all six planes; if so the scan runs with unchecked plane access
// (Fast), otherwise every access is bounds-checked (a read outside gives 0, a
// write outside is dropped). Both give the same picture wherever the checked
// one stays in bounds.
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
#include "engine/phase_rules.h"
#include "engine/rules_frame.h"
#include "engine/run_state.h"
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
// change only cells.
template <>
class PlaneAccess<true> {
public:
    explicit PlaneAccess(CellPlane& pl)
        : origin_(pl.cells() + pl.offset(0, 0)), stride_(pl.stride()) {}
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
    explicit PlaneAccess(CellPlane& pl) : pl_(&pl) {}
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
    PlaneAccess<Fast> now, next, prev, prev2, draw, region;
    RulesFrame rules; // the rule tables and choices of this generation
    SlotRows slots;   // the kernel rows of this generation's slots
    MorphRows morph;  // and of its morph selects
    bool slotsAround; // some slot 2..23 reads cells around the centres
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

    CellScan(Program& prog, RunState& run, Surface& memBmp)
        : p(prog), rs(run), mem(memBmp), now(prog.CellNow), next(prog.CellNext), prev(prog.CellPrev),
          prev2(prog.CellPrev2), draw(prog.DrawGrid), region(prog.CellRegion), rules(prog, run), slots(prog), morph(prog),
          slotsAround(slotsReadAround(slots)) {
        if constexpr (Fast)
            for (int k = 0; k <= 8; ++k)
                nbStep[k] = now.distance(rules.dx[k], rules.dy[k]);
        if constexpr (Fast)
            for (int i = 0; i < rules.nbOnCount; ++i) nbOnStep[i] = nbStep[rules.nbOn[i]];
        if (rs.FreakCount > 0 && rules.freak.valid) {
            watchTarget = true;
            targetDx = wrapMul(rules.freak.tdx, rules.zoom);
            targetDy = wrapMul(rules.freak.tdy, rules.zoom);
        }
    }
};

// Neighbour k (0..8) of the custom neighbourhood of (x, y) in one plane.
template <bool Fast>
inline uint8_t neighbour(const CellScan<Fast>& s, const PlaneAccess<Fast>& pl, int32_t x, int32_t y, int k) {
    if constexpr (Fast) return static_cast<uint8_t>(pl.cell(x, y)[s.nbStep[k]]);
    else return pl.get(wrapAdd(x, s.rules.dx[k]), wrapAdd(y, s.rules.dy[k]));
}

// The farthest distance, in cells along x or y, at which any per-cell phase
// reads or writes from its lattice cell in this generation.
inline int64_t cellReach(const Program& p, const RunState& rs) {
    int64_t r = 0;
    // the custom neighbourhood: the sample, the BOTH and BM counts, the
    // neighbour iteration and the Al count
    for (int i = 0; i <= 17; ++i) r = std::max<int64_t>(r, std::llabs(static_cast<long long>(p.DstOffset[i])));
    r = std::max(r, kernelReach(p)); // kernel slots, fold slots, morph selects
    // FreakSpread reads and writes one Zoom away
    if (rs.FreakCount > 0) r = std::max<int64_t>(r, std::llabs(static_cast<long long>(p.Fine[295])));
    return r;
}

// How a cell's sample of CellNow is taken: gathered at the cell (the checked
// scan), taken ahead with its column (no phase writes CellNow), or taken
// ahead and taken again for the rows whose neighbourhood a write of CellNow
// changed (Watched).
enum class Sampling { Gather, Ahead, Watched };

// True when some phase may write CellNow in this generation: FreakSpread
// (chkFreak boxes ticked), the frame edge on CellNow, and the zone and Cell2
// steps on CellNow (a zone mode of 1 or 2 in a scan whose tail runs them).
// Otherwise CellNow holds still during the scan, and the sample taken ahead
// needs no watching.
inline bool nowWrittenByScan(const Program& p, const RunState& rs, const RulesFrame& fr) {
    if (rs.FreakCount > 0) return true;
    if (rs.chkFrameReal == 1 && !fr.frameSkip) return true;
    const int32_t mode = p.Fine[82];
    // chkNoDraw switches the tail on at the first cell
    return (rs.SemiLoadOn != 0 || rs.chkNoDraw != 0) && (mode == 1 || mode == 2);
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
template <bool F>
[[gnu::noinline, gnu::flatten]] void UpdatedCell(CellScan<F>& s, int32_t x, int32_t y) {
    OrxSlots(s, x, y);
    MorphSelects(s, x, y);
    RulePipeline(s, x, y);
    MidiCounters(s, x, y);
    CvonFactorStep(s, x, y);
    WriteNextState(s, x, y);
    FreakSpread(s, x, y);
    FrameEdgeNow(s, x, y);
    PixelColour(s, x, y);
}

// One lattice cell.
template <bool F, Sampling How>
[[gnu::always_inline]] inline void CellStep(CellScan<F>& s, int32_t x, int32_t y, int32_t rowLimit) {
    OrxSlotFirst(s, x, y);
    NbSample sample;
    if constexpr (How == Sampling::Gather) sample = gatherSample(s, x, y);
    else sample = s.column.at(y);
    // Watched: the cells of CellNow this cell may write, as they were, so
    // that a change is found by comparing (an unchanged cell leaves every
    // sample as it is)
    [[maybe_unused]] uint8_t own = 0;
    if constexpr (How == Sampling::Watched) own = s.now.get(x, y);
    if (SparseTestOf(s, x, y, sample)) {
        ++s.rs.UpdatedCells;
        if constexpr (How == Sampling::Watched) {
            if (s.watchTarget) {
                const int32_t tx = wrapAdd(x, s.targetDx), ty = wrapAdd(y, s.targetDy);
                const uint8_t target = s.now.get(tx, ty);
                UpdatedCell(s, x, y);
                if (s.now.get(tx, ty) != target) resampleColumn(s, x, tx, ty, rowLimit);
            } else {
                UpdatedCell(s, x, y);
            }
        } else {
            UpdatedCell(s, x, y);
        }
    } else {
        PassiveCellStep(s, x, y);
    }
    CellTail(s, x, y);
    if constexpr (How == Sampling::Watched)
        if (s.now.get(x, y) != own) resampleColumn(s, x, x, y, rowLimit);
    s.rs.RuleVal = 0;
}

// The lattice: columns x = 0, step, 2 step ... up to colLimit (outer loop),
// rows likewise up to rowLimit. The caller reads the limits and the step
// from the live parameters when the scan begins. Where the sample is taken
// ahead (the unchecked scan), each column's is taken before its cells.
//
// The phases of every cell are inlined into the loop (flatten), those of an
// updated cell into UpdatedCell.
template <bool F, Sampling How>
[[gnu::flatten]] void ScanLattice(CellScan<F>& s, int32_t colLimit, int32_t rowLimit, int32_t step) {
    s.rs.UpdatedCells = 0;
    if constexpr (How != Sampling::Gather) s.column.resize(rowLimit);
    for (int32_t x = 0; x <= colLimit; x += step) {
        if constexpr (How != Sampling::Gather) sampleColumn(s, x, rowLimit, step);
        for (int32_t y = 0; y <= rowLimit; y += step) CellStep<F, How>(s, x, y, rowLimit);
    }
}

} // namespace cx
