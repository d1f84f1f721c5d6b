// The cell scan of one generation: the lattice loop and the phases of a
// cell in their order. The phases are in the files of their families
// (engine/README.md); CellScan (engine/cell_scan.h) holds what they work
// on, and the plan (engine/scan_plan.h) the forms the scan takes.
//
// Each phase that reads or writes away from its own cell must report its
// largest offset in cellReach() (engine/scan_plan.cpp).
#pragma once
#include <cstdint>

#include "engine/cell_scan.h"
#include "engine/kernel_slots.h"
#include "engine/lanes/lane_column.h"
#include "engine/morph_pixel.h"
#include "engine/rule_pipeline.h"
#include "engine/sample.h"
#include "engine/scan_plan.h"
#include "engine/writers.h"
#include "platform/arith.h"

namespace cx {

// ---- the per-cell phases, in the order the scan runs them ----------------------


// 1. OrxSlotFirst, 3. OrxSlots: engine/kernel_slots.h. 2. SparseTest:
// engine/sample.h. 4. MorphSelects, 11. PixelColour and 12. PassiveCellStep:
// engine/morph_pixel.h.

// 5. RulePipeline: engine/rule_pipeline.h. 6. MidiCounters,
// 7. CvonFactorStep, 8. WriteNextState, 9. FreakSpread, 10. FrameEdgeNow:
// engine/writers.h.

// 13. The per-cell tail (CellTail, engine/writers.h).

// The phases of an updated cell, out of the lattice loop: the loop over the
// mostly passive cells stays small, and in here the updated cell's values
// get the registers. The phases are inlined into it (flatten): called one by
// one, each would pass the cell's values through memory and pay its call.
//
// Lean: the lean form (engine/lean_plan.h), after the generation's first
// updated cell. Guarded: a block of the split scan, whose writes of CellNow,
// CellPrev and CellPrev2 go under its guards (engine/split_scan.h).
template <bool Unchecked, bool Lean = false, bool Guarded = false>
[[gnu::noinline, gnu::flatten]] void UpdatedCell(CellScan<Unchecked>& s, int32_t x, int32_t y) {
    OrxSlots<Unchecked, Lean>(s, x, y);
    MorphSelects(s, x, y);
    RulePipeline<Unchecked, Lean>(s, x, y);
    MidiCounters(s, x, y);
    CvonFactorStep(s, x, y);
    WriteNextState<Unchecked, Lean>(s, x, y);
    FreakSpread<Unchecked, Lean, Guarded>(s, x, y);
    FrameEdgeNow<Unchecked, Guarded>(s, x, y);
    PixelColour(s, x, y);
}

// An updated cell in a generation that takes the lean form or not (Lean):
// its first updated cell takes the full form and fixes what the lean form
// takes as fixed.
template <bool Unchecked, bool Lean, bool Guarded = false>
[[gnu::always_inline]] inline void RunUpdatedCell(CellScan<Unchecked>& s, int32_t x, int32_t y) {
    if constexpr (Lean) {
        if (s.plan.lean.primed) {
            UpdatedCell<Unchecked, true, Guarded>(s, x, y);
            return;
        }
        UpdatedCell<Unchecked, false, Guarded>(s, x, y);
        s.plan.lean.prime(s.p, s.rs, s.rules);
        if constexpr (Unchecked)
            if (s.plan.lanes.on) primeLanes(s); // the lane form's program (engine/lanes/lane_column.h)
    } else {
        UpdatedCell<Unchecked, false, Guarded>(s, x, y);
    }
}

// One lattice cell. Updated: the sparse test went by table and let the cell
// take the full update (which also says that there is no first kernel slot
// and no per-cell tail).
template <bool Unchecked, Sampling How, bool Lean, bool Updated = false, bool Guarded = false>
[[gnu::always_inline]] inline void CellStep(CellScan<Unchecked>& s, int32_t x, int32_t y, int32_t rowLimit) {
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
                RunUpdatedCell<Unchecked, Lean, Guarded>(s, x, y);
                if (s.now().get(tx, ty) != target) resampleColumn(s, x, y, s.targetRow, s.targetRows, rowLimit);
            } else {
                RunUpdatedCell<Unchecked, Lean, Guarded>(s, x, y);
            }
        } else {
            RunUpdatedCell<Unchecked, Lean, Guarded>(s, x, y);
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
template <bool Unchecked, Sampling How, bool ByTable = false, bool Lean = false>
[[gnu::flatten]] void ScanLattice(CellScan<Unchecked>& s, int32_t colLimit, int32_t rowLimit, int32_t step) {
    s.rs.UpdatedCells = 0;
    if constexpr (How != Sampling::Gather) s.column.resize(rowLimit);
    [[maybe_unused]] const uint8_t* key = nullptr;
    [[maybe_unused]] bool lastPassive = false;
    if constexpr (ByTable) {
        ColumnSample& c = s.column;
        key = s.sparseKey == 0 ? c.ones.data() : s.sparseKey == 1 ? c.orv.data() : c.sum.data();
    }
    [[maybe_unused]] LanePending lanesLast; // (the lanes' last updated cell, engine/lanes/lane_column.h)
    for (int32_t x = 0; x <= colLimit; x += step) {
        // ---- the lean form in vector lanes, after the first updated cell
        // (engine/lanes/lane_column.h)
        if constexpr (Unchecked && Lean && ByTable && How == Sampling::Ahead) {
            if (s.plan.lanes.cell) {
                LaneScanColumn(
                    s, x, rowLimit, step,
                    [&](int32_t y) {
                        if (!s.sparsePass[key[y]]) PassiveCellStep(s, x, y);
                        else CellStep<Unchecked, How, Lean, true>(s, x, y, rowLimit);
                    },
                    &lanesLast);
                lastPassive = !s.sparsePass[key[rowLimit - rowLimit % step]];
                continue;
            }
        }
        // ----
        if constexpr (How != Sampling::Gather) sampleColumn(s, x, rowLimit, step);
        for (int32_t y = 0; y <= rowLimit; y += step) {
            if constexpr (ByTable) {
                lastPassive = !s.sparsePass[key[y]];
                if (lastPassive) PassiveCellStep(s, x, y);
                else CellStep<Unchecked, How, Lean, true>(s, x, y, rowLimit);
                continue;
            }
            CellStep<Unchecked, How, Lean>(s, x, y, rowLimit);
        }
    }
    // the lanes' last updated cell once more in the scalar form, for the run
    // values it leaves (its own sample gathered again)
    if constexpr (Unchecked && Lean && ByTable && How == Sampling::Ahead) {
        if (lanesLast.y >= 0) {
            lanesLast.restore(s);
            storeSparseSample(s.p, s.rs, gatherSample(s, lanesLast.x, lanesLast.y));
            RunUpdatedCell<Unchecked, Lean>(s, lanesLast.x, lanesLast.y);
            s.rs.RuleVal = 0;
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
template <bool Unchecked, Sampling How>
void ScanWithForms(CellScan<Unchecked>& s, int32_t colLimit, int32_t rowLimit, int32_t step) {
    if constexpr (How == Sampling::Gather) {
        // (the sparse test by table reads the sample taken ahead)
        if (s.plan.lean.on) ScanLattice<Unchecked, How, false, true>(s, colLimit, rowLimit, step);
        else ScanLattice<Unchecked, How, false, false>(s, colLimit, rowLimit, step);
    } else if (s.plan.lean.on) {
        if (s.plan.sparseByTable) ScanLattice<Unchecked, How, true, true>(s, colLimit, rowLimit, step);
        else ScanLattice<Unchecked, How, false, true>(s, colLimit, rowLimit, step);
    } else {
        if (s.plan.sparseByTable) ScanLattice<Unchecked, How, true, false>(s, colLimit, rowLimit, step);
        else ScanLattice<Unchecked, How, false, false>(s, colLimit, rowLimit, step);
    }
}

// The scan of one generation as its plan says: the sample's form, the
// sparse test by table and the lean form (the access is the template's).
template <bool Unchecked>
void ScanAsPlanned(CellScan<Unchecked>& s, int32_t colLimit, int32_t rowLimit, int32_t step) {
    switch (s.plan.sampling) {
    case Sampling::Gather: ScanWithForms<Unchecked, Sampling::Gather>(s, colLimit, rowLimit, step); break;
    case Sampling::Ahead:
        if constexpr (Unchecked) ScanWithForms<Unchecked, Sampling::Ahead>(s, colLimit, rowLimit, step);
        break;
    case Sampling::Watched:
        if constexpr (Unchecked) ScanWithForms<Unchecked, Sampling::Watched>(s, colLimit, rowLimit, step);
        break;
    }
}

} // namespace cx
