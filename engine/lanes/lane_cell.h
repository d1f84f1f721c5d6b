// The lean updated cell as the lane form computes it: what a column's cells
// read and the generation's constants, as plain data (LaneCell), and the
// kernel that runs a lattice column in vector lanes (laneColumnKernel,
// engine/lanes/lean_lanes.cpp, one version an instruction set, chosen at
// run time).
//
// In a generation whose lean form has the shape (LanePlan, engine/lanes/
// lane_plan.h), every value an updated cell reads is either written by that
// cell before it is read, or holds still from the first updated cell on:
// the cells of a column after the first are independent, and so are the
// lanes of a vector. The kernel computes each cell's CellNext byte and
// pixel from its own neighbourhood and the constants taken here once, after
// the first updated cell (LanePlan::prime). The run values the scan leaves
// are the last updated cell's: the scan runs that cell once more in the
// scalar lean form (engine/lanes/lane_column.h).
//
// Every table here is built by running the plain code of its step on every
// byte (a remainder table, a rule set's hits, the kernels' cell sets).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace cx {

// A kernel of the catalogue as the lanes run it: an operator over a set of
// the cells it reads, each a source of the column (LaneCell::source).
// Zero: the value 0 (a set with no cell). Sum: the byte sum.
struct LaneKernel {
    enum Op : uint8_t { Zero, Xor, Or, And, Sum };
    Op op = Zero;
    uint8_t count = 0;
    uint8_t src[27] = {};
};

// A value of a kernel slot or morph select that an updated cell reads: the
// same at every cell (fresh false: `constant`), or a kernel's value at the
// cell (after which the step that reads it applies its own post-step).
struct LaneValue {
    bool fresh = false;
    int32_t constant = 0;
    LaneKernel kernel;
};

// A table of 256 entries by byte (a remainder by a divisor of the
// generation, with a sign) as the lanes compute it: sign x (b - m q) with
// q = (b R) >> 16 and R = 2^16 / m rounded up, which is b Mod m for every
// byte and every m up to 255; m 256: sign x b; m 0: the table itself, by
// lookups.
struct ByteMod {
    int32_t m = 0, mul = 0, sign = 1;
};

// A rule set's hits for a residue 0..8 (bit r) and for -2 (the residue of
// the most negative value).
struct LaneSet {
    uint32_t bits = 0;
    bool minus2 = false;
    bool any() const { return bits != 0 || minus2; }
};

// Everything the lane kernel reads besides the column: sources, kernels,
// tables and constants. Plain values, 32-bit where the lanes gather them.
struct LaneCell {
    // ---- the sources: a byte of a plane at a fixed distance from the cell
    // (plane 0 CellNow, 1 CellPrev, 2 CellPrev2), read for every lattice
    // row of a column; the first three are the cell itself
    static constexpr int MaxSources = 96;
    int sources = 3;
    uint8_t plane[MaxSources] = {0, 1, 2};
    ptrdiff_t at[MaxSources] = {};
    // the neighbours whose flag is on, for the hit test
    int nbCount = 0;
    uint8_t nb[8] = {};
    // Where the lattice step is above 1, the lattice rows of each source are
    // packed side by side before the column's vectors: the sources of one
    // plane whose bytes lie whole lattice steps apart in its column share
    // one packed stretch, from their first row to their last (a source of
    // the group sits `shift` entries into it; `span` entries lie beyond the
    // column's lattice rows). Made with the program (LanePlan::prime).
    int groups = 0;
    int32_t step = 1;
    uint8_t groupPlane[MaxSources] = {};
    ptrdiff_t groupAt[MaxSources] = {}; // the distance of the stretch's first byte from the cell
    int32_t groupSpan[MaxSources] = {};
    uint8_t groupOf[MaxSources] = {};
    int32_t shiftOf[MaxSources] = {};

    // ---- the sparse test by table (whether the sample's key takes the
    // full update) and the passive branch
    int32_t sparsePass[256] = {};
    int32_t skip = 0; // Fine(393)
    bool fast1 = false, fast2 = false;

    // ---- the kernel slots an updated cell reads
    // OrxVal17: sign x t175[fold(t174[kernel])] (fresh), or a constant
    LaneValue v17;
    int32_t t174[256] = {};    // modFast(b, Fine(174))
    int32_t t175s[256] = {};   // sign17 x modFast(b, Fine(175))
    ByteMod t174By, t175sBy;
    int fold17 = 0;            // 0 none, 1 Xor the kernel, 2 g0 Xor (v And (g0 Xor g1))
    LaneKernel fold17k, fold17g1;
    LaneValue v68;             // the hit target's slot (the target is OrxVal68 Xor 1)
    LaneValue v15;             // OrxVal15 before its post-step (t15: the post-step)
    int32_t t15[256] = {};     // modFast(sign15 x b, Fine(173))
    ByteMod t15By;
    LaneValue v359;            // OrxVal359 (times sign359 where it runs a kernel)
    int32_t sign359 = 1;
    LaneValue v121, v292;      // the Cell3 and Xtra2 writes' slots

    // ---- the rule pipeline
    bool cellWeightFresh = false;    // Fine(113) not 0: CellWeight = Fine(113) x cA
    int32_t cellWeightMul = 0, cellWeight = 0;
    int32_t simpleByte[256] = {};    // Simple hits the cell value
    int32_t simpleTerm = 0;          // what a Simple hit adds to the value
    bool scoreFixed = false;
    int32_t score = 0;               // fixed, or the part without NbCount
    int32_t scoreNbCount = 0;        // Fine(306), where not fixed
    int32_t scaleMul = 0, scaleAdd = 0; // WeightScale = Fine(65) x cA + Fine(219)
    bool offsetFixed = false;
    int32_t offset = 0;              // fixed, or the part without OrxVal15
    int32_t testXorOn = 0;           // chkOrxC
    int32_t hitRem[256] = {};        // b Mod HitValueMod
    ByteMod hitRemBy;
    int32_t testMod[2] = {};         // NbTestMod for an even and an odd cell
    bool hitTable = false;
    int32_t hitGood[2 * 511] = {};   // the lean form's hit table, [odd x 511 + moving]
    // The same as the moving sums that hit, for an even and an odd cell
    // (the shorter list padded with -1, which no sum is), where the sums a
    // neighbour can make hold few of them: a compare each instead of a
    // lookup (hitCompares 0: by the table).
    static constexpr int HitComparesMax = 6;
    int hitCompares = 0;
    int32_t hitList[2][HitComparesMax] = {};
    // the folded hash: (value + k) Mod m a hit, k fixed or the score plus
    // the fixed weight times WeightScale
    int32_t hashMod = 1;
    bool stepFixed = false;
    int32_t stepK = 0;
    bool stepOneRemainder = false;
    int32_t stepKm = 0;
    int32_t weightValue = 0;
    int32_t counterStep = 0;         // Fine(14)
    // the value steps
    int32_t mul361 = 0, add363 = 0;
    LaneSet simple1;
    int32_t simple1Value = 0;        // Fine(356)
    LaneSet swt;
    int32_t swtMix = 0, swtMod = 1;
    int32_t mul353 = 0, mul319 = 1;
    int32_t add63 = 0, valTestMod = 1;
    int32_t fill220 = 0, fill230 = 0;
    int32_t finalMod = 1, finalQuot = 1, finalRem = 1;
    bool finalRemZero = false;
    int32_t and176 = 0;
    // CvonFactor: 0 the value, 1 the value 1, 2 the constant
    int cvonMode = 0;
    int32_t cvon = 0;
    // ---- the writers
    LaneSet cell, cell3, xtra2;
    bool mainDivSafe = true;
    int32_t mainDiv[256] = {};
    // the life rules (groups 0 survival, 1 birth, 2 rebirth, 3 death): the
    // entries of each group's table, its divisor (0: the group can neither
    // hit nor raise), the mix tables and the two slots they read
    bool life = false;
    int32_t lifeSwitch = 0;            // Fine(383)
    int32_t lifeXor[4] = {};           // the Xor of each group where the switch is on
    int32_t lifeMod[4] = {};
    int32_t lifeEntry[4][9] = {};
    int32_t lifeMix[4][9] = {};
    int32_t mixIndexMod = 1;
    LaneValue v61, v171;
    // Spark and Itemp2: 0 none, 1 chkStand 1 (fixed values), 2 chkStand 0
    int sparkMode = 0;
    LaneSet spark, itemp2;
    int32_t sparkMix = 0, spark100 = 0, spark94 = 0;
    // ---- the morph selects and the pixel
    LaneValue morphOffset, morphIndex, morphGate, sparseMask;
    bool indexReduced = false;       // MorphIndexSel 2 and above: the index Mod MorphMod
    bool gateReduced = false, maskReduced = false;
    int32_t morphMod = 1;
    bool pixelIndexStep = false;     // |MorphIndexSel| 2 and above
    int32_t colMinOff = 0;
    int32_t colourMod = 1;
    int32_t colour[8] = {};
    int32_t repeat = 0;              // Fine(221)
};

// One lattice column for the kernel: the byte of cell (x, 0) in each plane
// (they share their bounds), the rows (lattice row j is y = j step), the
// sample taken ahead, CellNext and the bitmap's column.
struct LaneColumn {
    const uint8_t* now;
    const uint8_t* prev;
    const uint8_t* prev2;
    uint8_t* next;
    const uint8_t* key;    // the sample's key by row y
    const uint8_t* count;  // the sample NbCount takes, by row y
    int32_t rows;          // lattice rows, 0 .. rows - 1
    int32_t step;
    int32_t* pixels;       // pixel (x, 0) of the bitmap, or null where x lies off it
    ptrdiff_t pixelStride; // the bitmap's width
    int32_t pixelRows;     // lattice rows that lie on the bitmap
    int32_t nextBytes;     // the bytes of CellNext's column from row 0 to its end
};

// What the kernel did with a column: the lattice rows it ran (0 .. done - 1;
// it stops before a vector with a cell that may raise, which the scalar form
// then runs, and before the last rows that do not fill a vector), the
// updated cells among them, and the last updated one with the CellNext byte
// and pixel it had before.
struct LaneResult {
    int32_t done = 0;
    int64_t updated = 0;
    int32_t lastRow = -1;
    uint8_t lastNext = 0;
    int32_t lastPixel = 0;
};

// Scratch memory of one scan (the sources of a column packed where the
// lattice step is not 1).
struct LaneScratch {
    std::vector<uint8_t> packed;
};

// Runs a column in the widest lanes the processor has (or the target a test
// forced).
void laneColumn(const LaneCell& c, const LaneColumn& col, LaneScratch& scratch, LaneResult& out);

// The instruction sets the build dispatches to on this processor, widest
// first, as Highway's target bits, and the name of one.
std::vector<int64_t> laneTargets();
std::string laneTargetName(int64_t target);
// The target the lanes take from now on (0: the widest the processor has).
// For tests: the lanes of every target are held against the scalar form.
void forceLaneTarget(int64_t target);
// The target the lanes dispatch to now (the version the dispatch runs).
int64_t laneTargetInUse();

} // namespace cx
