// The kernel slots, their post-steps, the chkOrxx shortcut and the sign
// step, driven cell by cell on a fixed neighbourhood.
#include <gtest/gtest.h>

#include <functional>

#include "tests/unit/error_of.h"
#include "tests/unit/kernels_rig.h"

using cx::KernelAt;
using cx::RunState;
using cx::test::errorOf;
using cxtest::KernelRig;

namespace {

using Field = int32_t RunState::*;

// Every slot result with its selector.
struct Slot {
    int selector;
    Field result;
};
const Slot kSlots[] = {
    {17, &RunState::OrxVal17},   {32, &RunState::OrxVal32},   {283, &RunState::OrxVal283},
    {285, &RunState::OrxVal285}, {61, &RunState::OrxVal61},   {171, &RunState::OrxVal171},
    {68, &RunState::OrxVal68},   {359, &RunState::OrxVal359}, {60, &RunState::OrxVal60},
    {145, &RunState::OrxVal145}, {301, &RunState::OrxVal301}, {121, &RunState::OrxVal121},
    {292, &RunState::OrxVal292}, {226, &RunState::OrxVal226}, {227, &RunState::OrxVal227},
    {229, &RunState::OrxVal229}, {86, &RunState::OrxVal86},   {88, &RunState::OrxVal88},
    {15, &RunState::OrxVal15},
};
const int kModuli[] = {174, 175, 224, 225, 228, 173};
const int kFolds[] = {18, 284, 87};
constexpr int32_t Kept = 77; // what every result holds before the pass

// A cell with a telling neighbourhood in all three planes; every selector
// runs nothing (68) and every modulus is too large to change a value.
class Slots : public ::testing::Test {
public:
    void SetUp() override {
        r.fillHistory(3, cxtest::Density::Even);
        r.p.CellNow.set(X, Y, 200), r.p.CellPrev.set(X, Y, 100), r.p.CellPrev2.set(X, Y, 30);
        r.p.Fine[295] = 2;
        for (const Slot& s : kSlots) r.p.Fine[s.selector] = 68;
        for (int f : kFolds) r.p.Fine[f] = 68;
        r.p.Fine[381] = 68;
        for (int m : kModuli) r.p.Fine[m] = 1000;
        keepAll();
    }
    void keepAll() {
        for (const Slot& s : kSlots) r.rs.*s.result = Kept;
        r.rs.OrxBase = Kept;
    }
    int32_t K(int row, int d = 2) { return cx::OrxKernel(r.s(), row, KernelAt(X, Y, d)); }
    void pass() { cx::OrxSlots(r.s(), X, Y); }

    static constexpr int X = 10, Y = 8;
    KernelRig<> r;
};

} // namespace

TEST_F(Slots, NothingSelectedKeepsEveryResult) {
    pass();
    for (const Slot& s : kSlots) EXPECT_EQ(r.rs.*s.result, Kept) << s.selector;
    // the fixture's kernels are telling: the centre pair and a ring differ
    EXPECT_EQ(K(2), 200);
    EXPECT_EQ(K(155), (200 + 100) & 255);
    EXPECT_NE(K(4), K(5));
}

// One selector value at a time: absolute and signed selection, the low
// cases, the values that run nothing, and the sign post-steps.
TEST_F(Slots, SelectionByValue) {
    struct Case {
        int selector;
        int32_t value;
        Field result;
        std::function<int32_t(Slots&)> want;
    };
    auto kern = [](int row) { return [row](Slots& t) { return t.K(row); }; };
    auto neg = [](int row) { return [row](Slots& t) { return -t.K(row); }; };
    auto is = [](int32_t v) { return [v](Slots&) { return v; }; };
    using R = RunState;
    const Case cases[] = {
        {17, 4, &R::OrxVal17, kern(4)},
        {17, -4, &R::OrxVal17, neg(4)}, // absolute selection, then the sign step
        {18, 1, &R::OrxVal17, is(0)},
        {18, -1, &R::OrxVal17, is(0)},
        {18, 2, &R::OrxVal17, [](Slots& t) { return Kept ^ t.K(2); }},
        {18, 0, &R::OrxVal17, is(0)}, // no fold, but the sign step multiplies by Sgn 0
        {32, 4, &R::OrxVal32, kern(4)},
        {32, -4, &R::OrxVal32, is(Kept)}, // signed: a negative value runs nothing
        {32, 1, &R::OrxVal32, is(Kept)},
        {283, 4, &R::OrxVal283, kern(4)},
        {283, -4, &R::OrxVal283, neg(4)},
        {283, 0, &R::OrxVal283, is(0)},        // Sgn 0
        {283, -200, &R::OrxVal283, is(-Kept)}, // no kernel, the kept value signed
        {284, 2, &R::OrxVal283, [](Slots& t) { return Kept ^ t.K(2); }},
        {284, 1, &R::OrxVal283, is(Kept)},
        {285, -4, &R::OrxVal285, neg(4)},
        {61, 1, &R::OrxVal61, kern(2)},
        {61, 2, &R::OrxVal61, kern(155)},
        {61, -7, &R::OrxVal61, kern(7)},
        {171, 157, &R::OrxVal171, kern(157)},
        {68, 69, &R::OrxVal68, is(Kept)},
        {68, 158, &R::OrxVal68, is(Kept)},
        {68, INT32_MIN, &R::OrxVal68, is(Kept)},
        {359, 1, &R::OrxVal359, is(1)},
        {359, -1, &R::OrxVal359, is(-1)},
        {359, -5, &R::OrxVal359, neg(5)},
        {60, 5, &R::OrxVal60, kern(5)},
        {60, -5, &R::OrxVal60, is(Kept)},
        {145, -5, &R::OrxVal145, is(Kept)},
        {301, 2, &R::OrxVal301, is(Kept)},
        {301, 3, &R::OrxVal301, kern(2)},
        {301, 4, &R::OrxVal301, kern(4)},
        {121, 0, &R::OrxVal121, kern(2)},
        {121, 1, &R::OrxVal121, kern(2)},
        {121, -1, &R::OrxVal121, kern(2)},
        {121, 2, &R::OrxVal121, kern(66)},
        {121, -2, &R::OrxVal121, kern(66)},
        {292, 0, &R::OrxVal292, kern(2)},
        {292, 2, &R::OrxVal292, kern(66)},
        {226, -5, &R::OrxVal226, neg(5)},
        {227, 5, &R::OrxVal227, kern(5)},
        {229, -5, &R::OrxVal229, neg(5)},
        {86, 3, &R::OrxVal86, kern(3)},
        {87, 2, &R::OrxVal86, [](Slots& t) { return Kept ^ t.K(2); }},
        {87, 94, &R::OrxVal86, [](Slots& t) { return Kept & t.K(4); }}, // the fold's own And form
        {88, 8, &R::OrxVal88, kern(8)},
        {15, 1, &R::OrxVal15, is(0)},
        {15, -9, &R::OrxVal15, neg(9)},
    };
    for (const Case& c : cases) {
        SetUp();
        r.p.Fine[c.selector] = c.value;
        pass();
        EXPECT_EQ(r.rs.*c.result, c.want(*this)) << "selector " << c.selector << " = " << c.value;
    }
}

TEST_F(Slots, FirstSlotIsSignedAndRunsAlone) {
    const std::pair<int32_t, int32_t> cases[] = {{4, K(4)}, {-4, Kept}, {1, Kept}, {68, Kept}, {157, K(157)}};
    for (auto [sel, want] : cases) {
        keepAll();
        r.p.Fine[381] = sel;
        r.p.Fine[17] = 4;
        cx::OrxSlotFirst(r.s(), X, Y);
        EXPECT_EQ(r.rs.OrxBase, want) << sel;
        EXPECT_EQ(r.rs.OrxVal17, Kept); // the other slots do not run here
    }
}

// Moduli and signs in their order: slot 2's Mod before the fold, slot 3's
// after it, the signs after slot 23 last; 229 and 15 are signed first and
// reduced after.
TEST_F(Slots, PostStepsInOrder) {
    r.p.Fine[17] = -4, r.p.Fine[174] = 7;
    r.p.Fine[18] = 2, r.p.Fine[175] = 5;
    r.p.Fine[226] = -5, r.p.Fine[224] = 3;
    r.p.Fine[227] = 9, r.p.Fine[225] = 4;
    r.p.Fine[229] = -5, r.p.Fine[228] = 3;
    r.p.Fine[15] = -9, r.p.Fine[173] = 4;
    pass();
    EXPECT_EQ(r.rs.OrxVal17, -(((K(4) % 7) ^ K(2)) % 5));
    EXPECT_EQ(r.rs.OrxVal226, -(K(5) % 3));
    EXPECT_EQ(r.rs.OrxVal227, K(9) % 4);
    EXPECT_EQ(r.rs.OrxVal229, (-K(5)) % 3);
    EXPECT_EQ(r.rs.OrxVal15, (-K(9)) % 4);
}

// A post-step acts on a kept value too: a negative selector that runs
// nothing flips the sign at every updated cell.
TEST_F(Slots, KeptValuesAreSignedAgainAtEveryPass) {
    r.p.Fine[226] = -68;
    r.p.Fine[283] = -200;
    r.p.Fine[17] = 68, r.p.Fine[18] = -68; // Sgn(18) x Sgn(17) = -1
    for (int32_t want : {-Kept, Kept, -Kept}) {
        pass();
        EXPECT_EQ(r.rs.OrxVal226, want);
        EXPECT_EQ(r.rs.OrxVal283, want);
        EXPECT_EQ(r.rs.OrxVal17, want);
    }
}

TEST_F(Slots, ShortcutCopiesOrxVal17) {
    r.rs.chkOrxx = 2; // grey counts as ticked
    r.rs.OrxVal17 = -50;
    r.p.Fine[17] = -68; // keeps -50 and would flip its sign in the sign step
    for (const Slot& s : kSlots)
        if (s.selector != 17) r.p.Fine[s.selector] = 4; // would all run without the shortcut
    r.p.Fine[174] = r.p.Fine[175] = 0x7FFF;
    pass();
    for (const Slot& s : kSlots) {
        int32_t want = -50;
        if (s.selector == 86 || s.selector == 88) want = 50;
        if (s.selector == 285 || s.selector == 301) want = Kept; // untouched
        EXPECT_EQ(r.rs.*s.result, want) << s.selector;
    }
    // moduli behind the shortcut are never reached
    for (int m : {224, 225, 228, 173}) r.p.Fine[m] = 0;
    EXPECT_EQ(errorOf([&] { pass(); }), 0);
}

TEST_F(Slots, ZeroModulusEndsAtFirstPassEvenWithoutKernel) {
    for (int m : kModuli) {
        SetUp();
        r.p.Fine[m] = 0;
        EXPECT_EQ(errorOf([&] { pass(); }), cx::ErrDivZero) << m;
    }
    SetUp();
    r.p.Fine[173] = -1; // Mod -1 of the most negative value
    r.rs.OrxVal15 = INT32_MIN;
    EXPECT_EQ(errorOf([&] { pass(); }), cx::ErrOverflow);
}

// A generation whose slots read only the centre cells takes only those: for
// every selector value of a plain slot and of a fold slot, the pass gives
// what it gives with all 27 cells taken, and the values that read around
// the centre are told apart.
TEST_F(Slots, CentreOnlyGenerationsGiveTheFullResults) {
    int around = 0;
    for (int sel : {17, 86}) {
        for (int32_t k = -2; k <= 160; ++k) {
            SetUp();
            r.p.Fine[sel] = k;
            if (sel == 86) r.p.Fine[87] = k; // the fold 21 on slot 20
            auto& scan = r.s();
            const bool reads = scan.plan.slotsAround;
            around += reads;
            cx::OrxSlots(scan, X, Y);
            const int32_t v17 = r.rs.OrxVal17, v86 = r.rs.OrxVal86;
            keepAll();
            scan.plan.slotsAround = true;
            cx::OrxSlots(scan, X, Y);
            EXPECT_EQ(v17, r.rs.OrxVal17) << sel << " " << k;
            EXPECT_EQ(v86, r.rs.OrxVal86) << sel << " " << k;
            if (k == 2 || k == 3 || k == 144 || k == 155) {
                EXPECT_FALSE(reads) << k;
            }
            if (k == 4 || k == 17 || k == 94 || k == 136) {
                EXPECT_TRUE(reads) << k;
            }
        }
    }
    EXPECT_GT(around, 100);
}

// ---- the morph selects --------------------------------------------------------------

namespace {

class Morph : public Slots {
protected:
    void SetUp() override {
        Slots::SetUp();
        r.p.Fine[295] = 1;
        r.p.Fine[317] = 2, r.p.Fine[385] = 3; // the gate's and the mask's distances, in Zoom units
        r.p.Fine[132] = 7;                    // MorphMod
        for (int n : {297, 298, 316, 384}) r.p.Fine[n] = 68;
        r.rs.MorphOffset = r.rs.MorphIndex = r.rs.MorphGate = r.rs.SparseMask = Kept;
    }
    void selects() { cx::MorphSelects(r.s(), X, Y); }
};

} // namespace

TEST_F(Morph, MapsDistancesAndReductions) {
    struct Case {
        int selector;
        int32_t value;
        Field result;
        int row; // -1: the value `fixed`
        int dist;
        bool reduced;
        int32_t fixed = 0;
    };
    using R = RunState;
    const Case cases[] = {
        {297, 0, &R::MorphOffset, 2, 1, false},
        {297, 1, &R::MorphOffset, 2, 1, false},
        {297, -2, &R::MorphOffset, 66, 1, false},
        {297, 45, &R::MorphOffset, 45, 1, false},
        {297, 94, &R::MorphOffset, 144, 1, false},
        {297, 107, &R::MorphOffset, 157, 1, false},
        {297, 69, &R::MorphOffset, -1, 0, false, Kept},
        {297, 108, &R::MorphOffset, -1, 0, false, Kept},
        {298, 1, &R::MorphIndex, 2, 1, false}, // the cell itself, not reduced
        {298, 0, &R::MorphIndex, 2, 1, false},
        {298, 2, &R::MorphIndex, 66, 1, true},
        {298, -94, &R::MorphIndex, 144, 1, true},
        {298, 68, &R::MorphIndex, -1, 0, false, Kept},
        {316, 0, &R::MorphGate, -1, 0, false, 0},
        {316, 1, &R::MorphGate, -1, 0, false, 0},
        {316, -4, &R::MorphGate, -1, 0, false, Kept},
        {316, 2, &R::MorphGate, 4, 2, true},
        {316, 4, &R::MorphGate, 4, 2, true},
        {316, 5, &R::MorphGate, 5, 2, true},
        {316, 7, &R::MorphGate, 6, 2, true},
        {316, 34, &R::MorphGate, 6, 2, true},
        {316, 72, &R::MorphGate, 6, 2, true},
        {316, 38, &R::MorphGate, 37, 2, true},
        {316, 65, &R::MorphGate, 63, 2, true},
        {316, 66, &R::MorphGate, 64, 2, true},
        {316, 50, &R::MorphGate, 50, 2, true},
        {316, 94, &R::MorphGate, 14, 2, true},
        {316, 97, &R::MorphGate, 48, 2, true},
        {316, 107, &R::MorphGate, 58, 2, true},
        {316, 69, &R::MorphGate, -1, 0, false, Kept},
        {316, 108, &R::MorphGate, -1, 0, false, Kept},
        {384, 0, &R::SparseMask, -1, 0, false, Kept},
        {384, 1, &R::SparseMask, -1, 0, false, 0},
        {384, 2, &R::SparseMask, 4, 3, true},
        {384, 96, &R::SparseMask, 16, 3, true},
        {384, -3, &R::SparseMask, -1, 0, false, Kept},
    };
    for (const Case& c : cases) {
        SetUp();
        r.p.Fine[c.selector] = c.value;
        selects();
        int32_t want = c.fixed;
        if (c.row >= 0) {
            want = K(c.row, c.dist);
            if (c.reduced) want %= 7;
        }
        EXPECT_EQ(r.rs.*c.result, want) << "selector " << c.selector << " = " << c.value;
    }
    // the fixture tells the distances and the reduction apart
    EXPECT_NE(K(4, 2), K(4, 1));
    EXPECT_NE(K(4, 3), K(4, 2));
    EXPECT_NE(K(2) % 7, K(2));
}

TEST_F(Morph, ZeroMorphModOnlyWhereAReductionRuns) {
    r.p.Fine[132] = 0;
    const std::pair<int, int32_t> fine[] = {{298, 1}, {298, 68}, {316, 1}, {316, -5}, {384, 1}, {297, 5}};
    for (auto [n, v] : fine) {
        SetUp();
        r.p.Fine[132] = 0;
        r.p.Fine[n] = v;
        EXPECT_EQ(errorOf([&] { selects(); }), 0) << n << " = " << v;
    }
    for (auto [n, v] : {std::pair{298, 2}, {316, 2}, {384, 107}}) {
        SetUp();
        r.p.Fine[132] = 0;
        r.p.Fine[n] = v;
        EXPECT_EQ(errorOf([&] { selects(); }), cx::ErrDivZero) << n << " = " << v;
    }
}
