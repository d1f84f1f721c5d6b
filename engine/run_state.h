// The working values of one run. A run owns one RunState from its set-up to
// its end; every value starts at 0 (False, empty) at each Start, whatever an
// earlier run left. Values that outlive a run (the rule tables) live in the
// Program.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/surface.h"
#include "platform/table.h"

namespace cx {

// The run's memory device context: the bitmap selected into it.
struct MemoryDC {
    Surface* selected = nullptr;
};

// The values of a run, apart from what it owns (RunState): a copy is the
// run's values at one point, which the split scan hands to each block.
struct RunValues {
    // ---- set-up -----------------------------------------------------------
    int32_t PlaneBytes = 0;
    bool MidiOn = false;
    Table<int16_t, 0, 7> MidiProgA, MidiProgB;

    // ---- counted ------------------------------------------------------------
    int32_t Gen = 0;
    // The cells of the last scan that took the full update (for the benchmark).
    int64_t UpdatedCells = 0;

    // ---- snapshot: canvas and derived values -------------------------------------
    int32_t CanvasW = 0, CanvasH = 0;
    int32_t FreakCount = 0;
    bool LifeRulesOn = false;
    int32_t CWWeightCount = 0;
    int32_t WeightTabEmpty = 0;
    int32_t AndMixOn = 0;
    int32_t ColSlack = 0, RowSlack = 0;

    // ---- snapshot: check-box run values (0, 1 or 2) --------------------------------
    int32_t SemiLoadOn = 0; // from chkSemiLoad; the per-cell tail may set it to 1
    int32_t chkWW = 0, chkNT = 0, chkCVON = 0, chkCO = 0, chkMainOff = 0, chkOrxA = 0, ChkOrxD = 0,
            chkJunkOn = 0;
    int32_t ScoreMixOn = 0;      // |chkOrxOn - 1|
    int32_t Label17Style = 0;    // back style of Label17: 1 while RndWeightTab holds drawn weights
    int32_t chkOrxC = 0, chkWMore = 0, chkWild = 0, chkFrameReal = 0, chkMainH = 0, chkSimpleD = 0,
            chkFineS = 0, chkOrxx = 0, chkXC = 0, chkW2P = 0, chkW1P = 0, chkWP = 0, chkStand = 0,
            chkFast1 = 0, chkFast2 = 0, chkAl = 0, chkBM = 0, chkNoDraw = 0;

    // ---- per cell -------------------------------------------------------------------
    // The cell's raw new value; 0 again when a cell is finished.
    int32_t RuleVal = 0;

    // ---- values the per-cell phases hand on to each other --------------------------
    // Kept from cell to cell and from generation to generation: the kernel
    // slots' results, named after their selectors.
    int32_t OrxBase = 0, OrxVal17 = 0, OrxVal32 = 0, OrxVal60 = 0, OrxVal61 = 0, OrxVal68 = 0, OrxVal86 = 0,
            OrxVal88 = 0, OrxVal121 = 0, OrxVal145 = 0, OrxVal171 = 0, OrxVal226 = 0, OrxVal227 = 0,
            OrxVal229 = 0, OrxVal283 = 0, OrxVal285 = 0, OrxVal292 = 0, OrxVal301 = 0, OrxVal359 = 0,
            OrxVal15 = 0;
    // the morph selects
    int32_t MorphOffset = 0, MorphIndex = 0, MorphGate = 0, SparseMask = 0;
    // the neighbour sample's kept values
    int32_t SparseVal = 0, PrevNbOr = 0, PrevNbSum = 0, PrevNbCount = 0;
    // the rule pipeline's kept values
    int32_t RuleCounter = 0, CellWeight = 0, RuleMix = 0, CwBase = 0, CwScale = 0;
    int32_t FrameEdgeHit = 0, RuleVal0 = 0, CvonFactor = 0, ZoneVal = 0;
    // the MIDI voices' counters
    int32_t MidiLive = 0, MidiLive2 = 0, MidiSpread = 0;
    // Computed afresh for every cell (or every updated cell) before use.
    int32_t NbOnes = 0, NbCount = 0, NbOr = 0, NbSum = 0, DrawMask = 0;
    int32_t OrxSum = 0, RuleScore = 0, IfWeightSum = 0, ParityHit = 0, SimpleHit = 0, WeightScale = 0, NbTest = 0;
    int32_t JunkValue = 0, RuleResidue = 0;

    // ---- kernels: further values of the kernel slots, sample and morph phases ----
    // ---- rules: further values of the pipeline, writers, FreakSpread, zones, MIDI ----
    // The BM count of the last cell with chkBM ticked (kept otherwise).
    int32_t BMCount = 0;

    bool operator==(const RunValues&) const = default;
};

// How long this run's scans took a unit of their work, where a generation
// could take the split scan (ScanPlan::splitPossible): in order and split
// (seconds a unit: the lattice's cells and the weighted updated cells of the
// generation before, splitWork), 0 where not measured. The plan takes the
// form that was the faster, and now and then the other (at the scan
// `nextProbe`, the gap doubling while the choice holds), so that a picture
// or a machine's load that changes is followed. Nothing of it changes what
// a scan leaves: both forms leave the same.
struct ScanTimes {
    static constexpr int64_t FirstGap = 16, LongestGap = 1024;
    double sequential = 0, split = 0;
    int64_t scans = 0; // scans that could split, so far
    int64_t nextProbe = FirstGap, gap = FirstGap;
};

struct RunState : RunValues {
    // the memory device context and its bitmap, made at the set-up
    std::unique_ptr<MemoryDC> MemDC;
    std::unique_ptr<Surface> MemBmp;
    // The colour the head of the generation filled the whole memory bitmap
    // with, until the scan after it draws (none: not known). The split scan
    // puts a pixel back to it instead of keeping it.
    std::optional<int32_t> MemBmpFilled;
    // A bitmap known to be all one colour: its revision (Surface::revision)
    // when it was, and the colour. `CanvasCleared` is the canvas, cleared by
    // the head of the generation; `MemBmpHolds` the memory bitmap, which
    // takes that canvas's buffer in the swap at the end of the generation
    // where nothing drew on it since, so that the next head need not fill it.
    struct Uniform {
        uint64_t revision = 0;
        int32_t colour = 0;
    };
    std::optional<Uniform> CanvasCleared, MemBmpHolds;
    // A bitmap all one colour but in the rows 0, step, 2 step ... up to
    // lastRow, the only rows a scan draws on (it draws at lattice cells
    // alone): `MemBmpRows` the memory bitmap from its scan on, where the
    // scan began on a bitmap all that colour, and `CanvasDrawn` the canvas,
    // which takes that buffer in the swap, with its revision then. Where
    // nothing drew on the canvas since, the next head clears only those rows.
    struct Rows {
        uint64_t revision = 0;
        int32_t colour = 0;
        int32_t step = 1, lastRow = -1;
    };
    std::optional<Rows> MemBmpRows, CanvasDrawn;
    ScanTimes scanTimes;
    // The updated cells of each lattice column (by index) in the last split
    // scan, as its blocks counted them: the next split cuts its blocks to
    // even shares of that work. Nothing a scan leaves depends on it.
    std::vector<int32_t> ColumnUpdated;
};

} // namespace cx
