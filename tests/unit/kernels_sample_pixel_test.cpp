// The neighbour sample and the sparse test, the passive branch and the
// pixel with its colour gates, each driven on one cell.
#include <gtest/gtest.h>

#include <array>

#include "tests/unit/error_of.h"
#include "tests/unit/kernels_rig.h"

using cx::test::errorOf;
using cxtest::KernelRig;

namespace {

// A lopsided custom neighbourhood (pair 8 the cell itself) with its CellNow
// and CellPrev values: CellNow has three ones, Or 239 and a sum of 313
// (57 in 8 bits); CellPrev has Or 15, sum 19 and three ones; both centres
// are odd.
constexpr std::array<std::pair<int, int>, 9> kOffsets{
    {{-2, 0}, {3, 1}, {0, -4}, {1, 1}, {5, -5}, {-3, -3}, {2, 2}, {0, 3}, {0, 0}}};
constexpr std::array<int, 9> kNow{1, 1, 7, 0, 200, 1, 100, 0, 3};
constexpr std::array<int, 9> kPrev{0, 1, 1, 2, 0, 0, 9, 1, 5};

class Sample : public ::testing::Test {
public:
    void SetUp() override {
        r.clearAll();
        for (int k = 0; k <= 8; ++k) {
            r.p.DstOffset[2 * k] = kOffsets[k].first;
            r.p.DstOffset[2 * k + 1] = kOffsets[k].second;
            r.p.CellNow.set(X + kOffsets[k].first, Y + kOffsets[k].second, kNow[k]);
            r.p.CellPrev.set(X + kOffsets[k].first, Y + kOffsets[k].second, kPrev[k]);
        }
        r.p.Fine[365] = 1000; // SparseMod
        r.p.Fine[376] = 0;    // SparseBaseW
        r.p.Fine[307] = 2;    // SparseValSel
        r.rs.PrevNbOr = r.rs.PrevNbSum = r.rs.PrevNbCount = r.rs.SparseVal = 42;
    }
    bool test() { return cx::SparseTest(r.s(), X, Y); }

    static constexpr int X = 10, Y = 9;
    KernelRig<> r{24, 24};
};

} // namespace

TEST_F(Sample, CountsOfTheNineCells) {
    test();
    EXPECT_EQ(r.rs.NbOnes, 3);
    EXPECT_EQ(r.rs.NbCount, 3);
    EXPECT_EQ(r.rs.NbOr, 239);
    EXPECT_EQ(r.rs.NbSum, 57);
    // NbCountMode hands the pipeline the Or or the sum; NbOnes keeps the count
    const std::pair<int, int> modes[] = {{1, 239}, {2, 57}, {3, 3}, {-1, 3}};
    for (auto [mode, count] : modes) {
        r.p.Fine[366] = mode;
        r.p.Fine[307] = 4;
        test();
        EXPECT_EQ(r.rs.NbCount, count) << mode;
        EXPECT_EQ(r.rs.NbOnes, 3);
        EXPECT_EQ(r.rs.SparseVal, 3) << mode; // the variant uses the true count
    }
}

// Each variant with the CellPrev aggregate it needs; the others keep theirs.
TEST_F(Sample, SparseValueVariants) {
    struct Case {
        int sel;
        int32_t sparse;
        int prevOr, prevSum, prevCount; // 42: not computed
        bool active;                    // with SparseMod 1000 and SparseBaseW 0
    };
    const Case cases[] = {
        {1, 1, 42, 42, 42, true},     {2, 239, 42, 42, 42, true},  {3, 57, 42, 42, 42, true},
        {4, 3, 42, 42, 42, true},     {5, 225, 15, 42, 42, true},  {6, 39, 42, 19, 42, true},
        {7, 1, 42, 42, 3, true},      {8, 223, 15, 42, 42, true},  {9, 37, 42, 19, 42, true},
        {10, -1, 42, 42, 3, false},   {0, 42, 42, 42, 42, true},   {11, 42, 42, 42, 42, true},
        {-5, 42, 42, 42, 42, true},
    };
    for (const Case& c : cases) {
        SetUp();
        r.p.Fine[307] = c.sel;
        EXPECT_EQ(test(), c.active) << c.sel;
        EXPECT_EQ(r.rs.SparseVal, c.sparse) << c.sel;
        EXPECT_EQ(r.rs.PrevNbOr, c.prevOr) << c.sel;
        EXPECT_EQ(r.rs.PrevNbSum, c.prevSum) << c.sel;
        EXPECT_EQ(r.rs.PrevNbCount, c.prevCount) << c.sel;
    }
}

// r = SparseVal Mod SparseMod; t = r - SparseBaseW x OrxBase; active when
// t >= 1 and the drawing admits the cell.
TEST_F(Sample, VerdictAndDrawingMask) {
    struct Case {
        int sel, mod, baseW, orxBase;
        int semiLoad, xc, drawCode;
        bool active;
    };
    const Case cases[] = {
        {1, 1, 1, 0, 0, 0, 0, false},     // r = 0
        {1, 1, 1, -1, 0, 0, 0, true},     // 0 - (-1) = 1
        {1, 2, 0, 0, 0, 0, 0, true},
        {10, 7, 1, -2, 0, 0, 0, true},    // -1 - (-2) = 1
        {10, 7, 1, -1, 0, 0, 0, false},
        {2, 1000, 65536, 65536, 0, 0, 0, true}, // the product wraps to 0
        {2, 200, 0, 0, 0, 0, 0, true},    // 239 Mod 200 = 39
        {2, -200, 0, 0, 0, 0, 0, true},   // the sign of the dividend
        {2, 239, 0, 0, 0, 0, 0, false},
        {2, 1000, 1, 238, 0, 0, 0, true},
        {2, 1000, 1, 239, 0, 0, 0, false},
        {2, 1000, 0, 0, 1, 1, 0, false},  // the drawing mask shuts it out
        {2, 1000, 0, 0, 1, 1, 10, true},
        {2, 1000, 0, 0, 1, 2, 0, true},   // a grey chkXC: 1 And 2 = 0, no mask
        {2, 1000, 0, 0, 0, 1, 0, true},
        {2, 1000, 0, 0, 3, 1, 0, false},  // 3 And 1 = 1
    };
    for (const Case& c : cases) {
        SetUp();
        r.p.Fine[307] = c.sel, r.p.Fine[365] = c.mod, r.p.Fine[376] = c.baseW;
        r.rs.OrxBase = c.orxBase;
        r.rs.SemiLoadOn = c.semiLoad, r.rs.chkXC = c.xc;
        r.p.DrawGrid.set(X, Y, c.drawCode);
        EXPECT_EQ(test(), c.active) << "sel " << c.sel << " mod " << c.mod << " base " << c.baseW << "x"
                                    << c.orxBase << " mask " << c.semiLoad << c.xc << c.drawCode;
    }
}

TEST_F(Sample, ZeroSparseModFailsBeforeTheMask) {
    r.p.Fine[365] = 0;
    r.rs.SemiLoadOn = 1, r.rs.chkXC = 1; // DrawGrid 0: the mask would shut the cell out
    EXPECT_EQ(errorOf([&] { test(); }), cx::ErrDivZero);
}

// ---- the passive branch ---------------------------------------------------------------

TEST(PassiveCellStep, OnlyCellNextOfTheCellChanges) {
    struct Case {
        int skip, fast1, fast2, prev, next, want;
    };
    const Case cases[] = {
        {300, 0, 0, 5, 17, 44},  {-1, 0, 0, 0, 17, 255}, {0, 0, 0, 5, 17, 17}, {0, 1, 0, 5, 17, 18},
        {0, 1, 0, 0, 17, 17},    {0, 2, 2, 5, 17, 17},   {0, 0, 1, 5, 17, 22}, {0, 1, 1, 5, 250, 0},
        {7, 1, 1, 5, 250, 13},   {256, 1, 0, 9, 3, 1},   // 256 stores 0, then the bump
    };
    cx::CellPlane fresh;
    fresh.create(8, 8);
    for (const Case& c : cases) {
        KernelRig<> r(8, 8);
        r.p.Fine[393] = c.skip;
        r.rs.chkFast1 = c.fast1, r.rs.chkFast2 = c.fast2;
        r.p.CellPrev.set(4, 4, c.prev);
        r.p.CellNext.set(4, 4, c.next);
        const uint64_t now = r.p.CellNow.hash(), prev = r.p.CellPrev.hash();
        cx::PassiveCellStep(r.s(), 4, 4);
        EXPECT_EQ(r.p.CellNext.get(4, 4), c.want) << c.skip << " " << c.fast1 << c.fast2 << " " << c.prev;
        r.p.CellNext.set(4, 4, 0);
        EXPECT_EQ(r.p.CellNext.hash(), fresh.hash()); // nothing else written
        EXPECT_EQ(r.p.CellNow.hash(), now);
        EXPECT_EQ(r.p.CellPrev.hash(), prev);
    }
}

// ---- the pixel --------------------------------------------------------------------------

namespace {

constexpr int32_t Unpainted = 0x55;

class Pixel : public ::testing::Test {
public:
    void SetUp() override {
        for (int i = 0; i <= 7; ++i) r.p.ArrayColour[i] = 0x100 + i;
        r.p.Fine[132] = 4; // MorphMod
        r.p.ColMinOff = 1;
        r.mem.pixels().assign(r.mem.pixels().size(), Unpainted);
    }
    void paint(int x = 3, int y = 2) { cx::PixelColour(r.s(), x, y); }
    KernelRig<> r{8, 6};
};

} // namespace

TEST_F(Pixel, ColourGateAndRepeat) {
    struct Case {
        int sel, counterMod, colMinOff, ruleVal, ruleCounter, morphIndex, morphOffset, morphGate, palette, repeat;
        int32_t indexAfter, colour; // colour: the palette entry painted, or -1 for none
    };
    const Case cases[] = {
        {1, 0, 1, 0, 0, 1, 0, 0, 8, 0, 1, 1},    // the gate: MorphGate Xor MorphIndex = 1
        {2, 0, 1, -3, 5, 7, 3, 0, 8, 0, 1, 1},   // |(-1 - 1) + 7| Mod 4 = 1
        {-2, 5, 1, -3, 5, 7, 3, 3, 8, 0, 2, 2},  // CounterMod set: |-1 + 7| Mod 4 = 2
        {2, 0, 0, -3, 5, 7, 5, 3, 8, 0, 3, -1},  // ColMinOff 0: |7| Mod 4; colour from MorphOffset
        {1, 0, 1, 0, 0, 1, 0, 1, 8, 1, 1, 1},    // gate shut, repeat 1 with MorphIndex > 0
        {1, 0, 1, 0, 0, 0, 0, 0, 8, 1, 0, -1},
        {1, 0, 1, 4, 0, 2, 0, 0, 8, 2, 2, 6},    // repeat 2 with RuleVal set
        {1, 0, 1, 0, 0, 2, 0, 0, 8, 2, 2, -1},
        {1, 0, 1, 4, 0, 2, 0, 0, 8, 3, 2, -1},   // repeat 3 never paints
        {1, 0, 1, 0, 0, 5, 0, 4, -3, 0, 5, 2},   // a negative palette size acts as its absolute value
        {1, 0, 1, 2, 0, 1, 0, 0, 8, 0, 1, 3},    // (1 Xor 2) picks entry 3
        {1, 0, 1, 0, 0, 1, 2, 0, 2, 0, 1, 1},    // |1 + 2| Mod 2
    };
    for (const Case& c : cases) {
        SetUp();
        r.p.Fine[298] = c.sel, r.p.Fine[231] = c.counterMod, r.p.Fine[288] = c.palette, r.p.Fine[221] = c.repeat;
        r.p.ColMinOff = c.colMinOff;
        r.rs.RuleVal = c.ruleVal, r.rs.RuleCounter = c.ruleCounter;
        r.rs.MorphIndex = c.morphIndex, r.rs.MorphOffset = c.morphOffset, r.rs.MorphGate = c.morphGate;
        paint();
        EXPECT_EQ(r.rs.MorphIndex, c.indexAfter) << "case index " << (&c - cases);
        EXPECT_EQ(r.mem.pixel(3, 2), c.colour < 0 ? Unpainted : 0x100 + c.colour) << "case index " << (&c - cases);
        int painted = 0;
        for (int32_t px : r.mem.pixels()) painted += px != Unpainted;
        EXPECT_LE(painted, 1); // its own pixel at most
    }
}

// With |MorphIndexSel| >= 2 and a select that runs nothing the index
// accumulates from cell to cell.
TEST_F(Pixel, IndexAccumulatesWhileTheSelectRunsNothing) {
    r.p.Fine[298] = 68, r.p.Fine[132] = 100, r.p.Fine[231] = 1, r.p.Fine[288] = 8;
    r.rs.RuleVal = 1;
    r.rs.MorphIndex = 5;
    for (int32_t want : {6, 7, 8}) {
        paint();
        EXPECT_EQ(r.rs.MorphIndex, want);
    }
}

TEST_F(Pixel, PaletteAndMarkReadAtEveryPixel) {
    r.p.Fine[298] = 1, r.p.Fine[288] = 8;
    r.rs.MorphIndex = 1, r.rs.RuleVal = 4;
    paint(1, 1);
    r.p.ArrayColour[5] = 0xABCDEF;
    paint(2, 1);
    r.p.ColMinOff = 0; // the index is then MorphOffset alone
    paint(4, 1);
    EXPECT_EQ(r.mem.pixel(1, 1), 0x105);
    EXPECT_EQ(r.mem.pixel(2, 1), 0xABCDEF);
    EXPECT_EQ(r.mem.pixel(4, 1), 0x100);
}

TEST_F(Pixel, FailuresAndTheEdge) {
    struct Case {
        int sel, morphMod, palette, morphIndex, gate;
        int error;
    };
    const Case cases[] = {
        {1, 4, 0, 1, 0, cx::ErrDivZero},    // even a pixel that is not drawn
        {1, 4, 0, 1, 5, cx::ErrDivZero},
        {1, 4, 9, 8, 5, cx::ErrSubscript},  // entry 8 lies outside the palette
        {1, 4, -12, 11, 5, cx::ErrSubscript},
        {1, 4, 9, 7, 5, 0},
        {2, 0, 8, 1, 0, cx::ErrDivZero},    // re-mixing the index by MorphMod 0
        {1, 0, 8, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        r.p.Fine[298] = c.sel, r.p.Fine[132] = c.morphMod, r.p.Fine[288] = c.palette;
        r.rs.MorphIndex = c.morphIndex, r.rs.MorphGate = c.gate;
        EXPECT_EQ(errorOf([&] { paint(); }), c.error) << "case index " << (&c - cases);
    }
    // the column one past the canvas paints nowhere
    SetUp();
    r.p.Fine[298] = 1, r.p.Fine[288] = 8;
    r.rs.MorphIndex = 1, r.rs.MorphGate = 0;
    paint(8, 6);
    for (int32_t px : r.mem.pixels()) EXPECT_EQ(px, Unpainted);
}
