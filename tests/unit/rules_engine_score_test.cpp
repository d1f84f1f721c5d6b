// The rule pipeline's score, weights and hit tests, and the neighbour
// iteration, on single cells with every other term off.
#include <climits>
#include <functional>
#include <string>

#include "tests/unit/rules_engine_fixture.h"

using rulestest::Params;
using rulestest::RulesTest;
using rulestest::setBoxes;
using rulestest::setNbFlags;
using rulestest::setParams;

namespace {

// The cell (5, 5) holds cA; CellPrev and CellPrev2 hold cC and cD there.
struct ScoreCase {
    const char* name;
    Params params;
    int cA, cC, cD;
    std::function<void(cx::RunState&)> preset; // kept values an earlier cell left
    int32_t score, val;
};

TEST_F(RulesTest, ScoreAndSmallTerms) {
    auto none = [](cx::RunState&) {};
    const ScoreCase cases[] = {
        {"parity terms", {{349, 0}, {347, 3}, {352, 4}}, 6, 5, 3, none, 3, 4},
        {"parity target outside the bytes", {{349, 256}, {347, 3}, {352, 4}}, 6, 5, 3, none, 0, 0},
        {"not-cell", {{165, 2}}, 6, 0, 0, none, 14, 0},
        {"cell", {{116, 3}}, 6, 0, 0, none, 18, 0},
        {"zone value of an earlier cell", {{392, 5}}, 6, 0, 0, [](cx::RunState& r) { r.ZoneVal = 4; }, 20, 0},
        {"odd cell", {{294, 7}, {290, 9}}, 5, 0, 0, none, 7, 9},
        {"even cell", {{294, 7}, {290, 9}}, 6, 0, 0, none, 0, 0},
        {"RuleVal0 of an earlier cell", {{170, 4}}, 6, 0, 0, [](cx::RunState& r) { r.RuleVal0 = 10; }, 2, 0},
        {"odd history weights of 0", {{124, 0}, {169, 0}}, 6, 5, 3, none, -2, 0},
        {"odd history weights", {{124, 4}, {169, 2}}, 6, 5, 3, none, 4, 0},
        {"comparisons with P 5", {{334, 5}, {335, 5}, {336, 5}, {337, 5}, {338, 5}, {339, 5}}, 6, 5, 3, none,
         -6 + 5 + 5 - 6 + 5 + 5, 0},
        {"equal history", {{336, 5}, {339, 5}}, 6, 6, 6, none, -12, 0},
        {"score add and OrxSum, OrxVal301 left out", {{8, 7}, {111, 10}}, 6, 0, 0,
         [](cx::RunState& r) { r.OrxBase = 2, r.OrxVal15 = 5, r.OrxVal301 = 100; }, 77, 0},
        {"reduced by 1000000000", {{116, 999999999}}, 2, 0, 0, none, 999999998, 0},
        {"neighbour count", {{306, 3}}, 6, 0, 0, [](cx::RunState& r) { r.NbCount = 4; }, 12, 0},
        {"RuleMix through ScoreMixMod", {{367, 1}, {218, 5}}, 6, 0, 0, [](cx::RunState& r) { r.OrxBase = 7; }, 2, 0},
    };
    for (const ScoreCase& c : cases) {
        reset();
        setParams(p, c.params);
        p.f1.chkOrxOn->setValue(0); // ScoreMixOn 1
        p.CellNow.set(5, 5, c.cA);
        p.CellPrev.set(5, 5, c.cC);
        p.CellPrev2.set(5, 5, c.cD);
        snapshot();
        c.preset(rs);
        pipeline(5, 5);
        EXPECT_EQ(rs.RuleScore, c.score) << c.name;
        EXPECT_EQ(rs.RuleVal, c.val) << c.name;
    }
}

TEST_F(RulesTest, ScoreMixTermNeedsItsBoxAndItsModulusAlways) {
    setParams(p, {{367, 1}, {218, 5}});
    p.f1.chkOrxOn->setValue(1); // ScoreMixOn 0
    snapshot();
    rs.OrxBase = 7;
    pipeline(5, 5);
    EXPECT_EQ(rs.RuleScore, 0);
    EXPECT_EQ(rs.RuleMix, 7);
    // the remainder is taken even when the term is switched off
    p.setFine(218, 0);
    snapshot();
    EXPECT_EQ(errorOf([&] { pipeline(5, 5); }), cx::ErrDivZero);
}

// Two cells holding 1 under green count flags, one green sum flag on a cell
// holding 7.
TEST_F(RulesTest, BothTerm) {
    struct Case {
        Params params;
        int32_t score;
    };
    const Case cases[] = {
        {{{412, 1}, {416, 0}, {415, 100}, {413, 0}, {417, 0}, {414, 1000}}, 14},
        {{{412, 2}, {416, -5}, {415, 2}, {413, 3}, {417, 4}, {414, 6}}, 2 * (1 + 12) * 5},
        {{{412, 0}, {415, 0}, {414, 0}}, 0}, // switched off: its moduli are not used
    };
    for (const Case& c : cases) {
        reset();
        setParams(p, c.params);
        around(5, 5, {0, 0, 0, 0, 0, 1, 0, 7, 1}); // (6,5) pair 0, (6,6) pair 1, (5,6) pair 2
        p.f1.lblfine[394].setBackColor(cx::FlagOn);
        p.f1.lblfine[395].setBackColor(cx::FlagOn);
        p.f1.lblfine[405].setBackColor(cx::FlagOn);
        snapshot();
        EXPECT_EQ(errorOf([&] { pipeline(5, 5); }), 0);
        EXPECT_EQ(rs.RuleScore, c.score);
    }
}

TEST_F(RulesTest, BMCountOnlyWithTheBoxExactlyTicked) {
    around(5, 5, {0, 0, 0, 0, 0, 1, 0, 1, 1});
    for (int k = 0; k <= 8; ++k) p.f1.lblfine[427 + k].setBackColor(cx::FlagOn);
    setParams(p, {{438, 2}});
    for (int16_t box : {1, 2}) {
        p.f1.chkBM->setValue(box);
        snapshot();
        rs.BMCount = 9; // an earlier cell's
        pipeline(5, 5);
        EXPECT_EQ(rs.BMCount, box == 1 ? 3 % 2 : 9) << box;
    }
}

TEST_F(RulesTest, RuleCounterReductionAndCellWeight) {
    struct Case {
        int32_t counterMod, counter;
    };
    const Case cases[] = {{0, 0}, {1, 234567891}, {1000, 891}, {-1, 0}, {7, 1234567891 % 7}};
    for (const Case& c : cases) {
        p.setFine(231, c.counterMod);
        snapshot();
        rs.RuleCounter = 1234567891;
        pipeline(5, 5);
        EXPECT_EQ(rs.RuleCounter, c.counter) << c.counterMod;
    }
    p.CellNow.set(5, 5, 6);
    p.setFine(113, 3);
    snapshot();
    rs.CellWeight = 40;
    pipeline(5, 5);
    EXPECT_EQ(rs.CellWeight, 18);
    p.setFine(113, 0);
    snapshot();
    rs.CellWeight = 40;
    pipeline(5, 5);
    EXPECT_EQ(rs.CellWeight, 40); // kept
}

TEST_F(RulesTest, SimpleTestOnTheWholeCellValue) {
    struct Case {
        int cA;
        int ticked; // the chkSimple box ticked, -1 none, 9 all
        bool hit;
    };
    const Case cases[] = {{255, -1, true}, {255, 3, true}, {255, 9, false},
                          {3, 3, true},    {3, 4, false},  {12, 9, false}};
    setParams(p, {{346, 4}, {367, 1}, {191, 4}});
    for (const Case& c : cases) {
        setBoxes(p.f1.chkSimple, 0, c.ticked == 9 ? 1 : 0);
        if (c.ticked >= 0 && c.ticked < 9) p.f1.chkSimple[c.ticked].setValue(1);
        p.CellNow.set(5, 5, c.cA);
        snapshot();
        rs.OrxBase = 7; // RuleMix 7, 7 Mod 4 = 3
        pipeline(5, 5);
        EXPECT_EQ(rs.SimpleHit, c.hit ? 1 : 0) << c.cA << " " << c.ticked;
        EXPECT_EQ(rs.RuleVal, c.hit ? 3 + 4 + 1 : 0) << c.cA << " " << c.ticked;
    }
}

// CCWeight row 192.. = 1..8, CWeight row 201.. = 3..10 (index i holds
// i + 1 and i + 3).
class RulesCwTest : public RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        for (int i = 0; i <= 7; ++i) {
            p.setFine(192 + i, i + 1);
            p.setFine(201 + i, i + 3);
        }
        p.f1.chkCW1[0].setValue(0);
        p.f1.chkCW[0].setValue(0);
    }
};

TEST_F(RulesCwTest, SingleLookupsSeeTheScoreTheFirstLeft) {
    // residue (200 + 100 + 10) And 255 = 54, Mod 9 = 0
    p.CellNow.set(5, 5, 10);
    p.CellPrev.set(5, 5, 100);
    p.CellPrev2.set(5, 5, 200);
    setParams(p, {{8, 3}, {67, 2}});
    snapshot();
    pipeline(5, 5);
    // CW1: |11 * 3| Mod 8 = 1: CCWeight 2 * 2 = 4 -> 7; CW: |10 + 7| Mod 8 = 1: CWeight 4 * 2 = 8 -> 15
    EXPECT_EQ(rs.RuleScore, 15);
    EXPECT_EQ(rs.CwScale, 2);
}

TEST_F(RulesCwTest, ChainedLookups) {
    // cA 16: square and cube 0 in 8 bits; residue (0 + 2 + 16) Mod 9 = 0
    p.CellNow.set(5, 5, 16);
    p.CellPrev.set(5, 5, 2);
    setParams(p, {{8, 3}, {355, 3}, {67, 2}, {373, 1}});
    p.f1.chkWMore->setValue(2); // grey counts as ticked
    snapshot();
    pipeline(5, 5);
    // CwBase 3; CW1: i1 3, i2 |3 + CWeight(3) 6| Mod 8 = 1, (CCWeight(1) 2 * 2) Xor 1 = 5 -> 8;
    // CW: i1 3, i2 |3 + CCWeight(3) 4| Mod 8 = 7, CWeight(7) 10 * 2 = 20 -> 28
    EXPECT_EQ(rs.CwBase, 3);
    EXPECT_EQ(rs.RuleScore, 28);
}

TEST_F(RulesCwTest, TickedBoxShutsItsResidueOut) {
    p.CellNow.set(5, 5, 10);
    p.CellPrev.set(5, 5, 100);
    p.CellPrev2.set(5, 5, 200);
    setParams(p, {{8, 3}, {67, 2}});
    p.f1.chkCW1[0].setValue(2);
    p.f1.chkCW[0].setValue(1);
    snapshot();
    pipeline(5, 5);
    EXPECT_EQ(rs.RuleScore, 3);
}

// Step 10 repeats the CW lookups on the value: cA 1 (residue 1, shut for
// the score's lookups) and the odd-cell term 9 (residue 0).
TEST_F(RulesCwTest, ValueLookups) {
    struct Case {
        int16_t w1p, wMore;
        int cwOpen; // a residue that chkCW admits besides 0
        int32_t val;
    };
    const Case cases[] = {
        // single: |9 * 3| Mod 8 = 3, CCWeight 4 * 2 -> 17
        {1, 0, -1, 17},
        // then CW on residue 8: |17 + 3| Mod 8 = 4, CWeight 7 * 2 -> 31
        {1, 0, 8, 31},
        // chained: i1 |9| Mod 8 = 1, i2 |CWeight(1) 4 + 9| Mod 8 = 5, CCWeight 6 * 2 -> 21
        {1, 1, -1, 21},
        // then CW on residue 3: i1 |21| Mod 8 = 5, i2 |CCWeight(5) 6 + 21| Mod 8 = 3, CWeight 6 * 2 -> 33
        {1, 1, 3, 33},
        {2, 0, -1, 9},
    };
    for (const Case& c : cases) {
        p.f1.chkW1P->setValue(c.w1p);
        p.f1.chkWMore->setValue(c.wMore);
        for (int k = 1; k <= 8; ++k) p.f1.chkCW[k].setValue(k == c.cwOpen ? 0 : 1);
        setParams(p, {{290, 9}, {8, 3}, {67, 2}});
        p.CellNow.set(5, 5, 1);
        snapshot();
        pipeline(5, 5);
        EXPECT_EQ(rs.RuleVal, c.val) << c.w1p << c.wMore << c.cwOpen;
    }
}

// Weight row 0..7 = 10..17, entry 8 always 0.
class RulesWeightTest : public RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        for (int i = 0; i <= 7; ++i) p.setFine(i, 10 + i);
    }
};

TEST_F(RulesWeightTest, IfWeightSumAndItsLookup) {
    p.CellNow.set(5, 5, 3);
    setParams(p, {{73, 2}, {318, 1}, {117, 5}, {219, 2}});
    p.f1.chkWP->setValue(2);
    snapshot();
    pipeline(5, 5);
    EXPECT_EQ(rs.IfWeightSum, 2 * 3 + (1 ^ 3));
    EXPECT_EQ(rs.RuleScore, 13 * 2); // WeightTab(8 Mod 5)
    // with no weight at Start the sum stays 0 and the lookup reads zeros
    for (int i = 0; i <= 7; ++i) p.setFine(i, 0);
    snapshot();
    pipeline(5, 5);
    EXPECT_EQ(rs.IfWeightSum, 0);
    EXPECT_EQ(rs.RuleScore, 0);
}

// A lookup beyond its table ends the run with "Subscript out of range",
// instead of reading past it.
TEST_F(RulesWeightTest, LookupOutsideItsTableRaises) {
    struct Case {
        const char* name;
        Params params;
        cx::CheckBox* box;
        int error;
    };
    const Case cases[] = {
        {"WeightCount 12, index 11", {{73, 1}, {117, 12}}, p.f1.chkWP, cx::ErrSubscript},
        {"WeightCount 9, index 2", {{73, 1}, {117, 9}}, p.f1.chkWP, 0},
        {"RndWeightCount 80, index 75", {{223, 1}, {379, 11}, {303, 80}}, p.f1.chkW2P, cx::ErrSubscript},
        {"RndWeightCount 72, index 3", {{223, 1}, {379, 11}, {303, 72}}, p.f1.chkW2P, 0},
    };
    for (const Case& c : cases) {
        reset();
        for (int i = 0; i <= 7; ++i) p.setFine(i, 10 + i);
        setParams(p, c.params);
        c.box->setValue(1);
        p.CellNow.set(5, 5, 11);
        p.CellPrev2.set(5, 5, 75);
        snapshot();
        EXPECT_EQ(errorOf([&] { pipeline(5, 5); }), c.error) << c.name;
    }
}

// ---- the neighbour iteration -------------------------------------------------

// With every other term off a neighbour value b hits exactly when b = 1
// (b Mod 99 Mod 1000 = 1 = OrxVal68 Xor 1).
class RulesNbTest : public RulesWeightTest {
protected:
    void SetUp() override {
        RulesWeightTest::SetUp();
        // DissTab 3..10, CenterTab 2..9
        for (int i = 0; i <= 7; ++i) {
            p.setFine(180 + i, 3 + i);
            p.setFine(74 + i, 2 + i);
        }
        // RuleVal 2 from the odd-cell term on cA 3; L(s) = WeightTab(|s| Mod 9);
        // V(h) = h + h \ 4 + h Mod 5; each hit advances the counter by 1
        setParams(p, {{290, 2}, {219, 1}, {117, 9}, {213, 4}, {212, 5}, {14, 1}, {9, 1000}});
        around(5, 5, {0, 0, 0, 0, 3, 1, 0, 0, 0});
    }
};

TEST_F(RulesNbTest, OrdinaryHitSingleAndChained) {
    setParams(p, {{30, 1}, {11, 3}, {360, 2}});
    setNbFlags(p, 0xFF); // the eight neighbours, not the centre
    struct Case {
        int16_t ww;
        int32_t val, counter;
    };
    // X = 2, G = 6; single: w = WeightTab(2) 12, H 18, V 18 + 4 + 3 = 25;
    // chained: 12, WeightTab(14 Mod 9) 15, WeightTab(17 Mod 9) 0, H 6, V 6 + 1 + 1
    const Case cases[] = {{0, 25, 1}, {1, 8, 1}, {2, 2, 0}};
    for (const Case& c : cases) {
        p.f1.chkWW->setValue(c.ww);
        snapshot();
        pipeline(5, 5);
        EXPECT_EQ(rs.RuleVal, c.val) << c.ww;
        EXPECT_EQ(rs.RuleCounter, c.counter) << c.ww;
    }
}

TEST_F(RulesNbTest, EveryHitAdvancesTheCounter) {
    around(5, 5, {1, 1, 1, 1, 3, 1, 1, 1, 1});
    setNbFlags(p, 0xFF);
    snapshot();
    rs.RuleCounter = 50; // reduced to 0 by CounterMod 0 first
    pipeline(5, 5);
    EXPECT_EQ(rs.RuleCounter, 8);
    // flags off: nothing
    setNbFlags(p, 0);
    snapshot();
    pipeline(5, 5);
    EXPECT_EQ(rs.RuleCounter, 0);
    EXPECT_EQ(rs.RuleVal, 2);
}

TEST_F(RulesNbTest, HitTestParts) {
    setNbFlags(p, 0x01);
    struct Case {
        const char* name;
        std::function<void(cx::RunState&)> preset;
        bool hit;
    };
    const Case cases[] = {
        {"plain", [](cx::RunState&) {}, true},
        {"OrxVal68 200 is never reached", [](cx::RunState& r) { r.OrxVal68 = 200; }, false},
        {"OrxVal68 1 wants 0", [](cx::RunState& r) { r.OrxVal68 = 1; }, false},
        {"offset from OrxVal15", [](cx::RunState& r) { r.OrxVal15 = 2; }, false},
        {"offset and And mask", [](cx::RunState& r) { r.OrxVal15 = -1, r.OrxVal17 = 2; }, false},
        {"negative sum, absolute value", [](cx::RunState& r) { r.OrxVal15 = -2; }, true},
    };
    for (const Case& c : cases) {
        snapshot();
        c.preset(rs);
        pipeline(5, 5);
        EXPECT_EQ(rs.RuleCounter, c.hit ? 1 : 0) << c.name;
    }
}

// The And-mask value is Xored with chkOrxC times OrxVal17 (a grey box
// doubles it); OrxVal15 -2 makes (1 And 1) Xor 1 the value that hits.
TEST_F(RulesNbTest, XorTermByChkOrxC) {
    setNbFlags(p, 0x01);
    for (int16_t box : {0, 1, 2}) {
        p.f1.chkOrxC->setValue(box);
        snapshot();
        rs.OrxVal15 = -2, rs.OrxVal17 = 1;
        pipeline(5, 5);
        EXPECT_EQ(rs.RuleCounter, box == 1 ? 1 : 0) << box;
    }
}

TEST_F(RulesNbTest, TestModulusZeroFailsOnlyWhenANeighbourIsTested) {
    p.setFine(22, -1); // NbTestMod -1 + (3 And 1) = 0
    snapshot();
    EXPECT_EQ(errorOf([&] { pipeline(5, 5); }), 0);
    setNbFlags(p, 0x01);
    snapshot();
    EXPECT_EQ(errorOf([&] { pipeline(5, 5); }), cx::ErrDivZero);
    // the centre with OrxSel32 other than 1 compares OrxVal32 without a test
    setNbFlags(p, 0x100);
    p.f1.chkOrxA->setValue(1);
    snapshot();
    EXPECT_EQ(errorOf([&] { pipeline(5, 5); }), 0);
}

TEST_F(RulesNbTest, CentreMissAddsAtBothVisits) {
    setParams(p, {{311, 3}, {312, 4}, {364, 5}});
    setNbFlags(p, 0x100);
    for (int16_t orxA : {1, 2, 0}) {
        p.f1.chkOrxA->setValue(orxA);
        setNbFlags(p, 0x100); // the box's click rule switched flag 8
        snapshot();
        rs.NbOnes = 2;
        pipeline(5, 5);
        // on only with flag 8 green and chkOrxA exactly 1
        EXPECT_EQ(rs.RuleVal, orxA == 1 ? 2 + 2 * (6 + 5) : 2) << orxA;
        EXPECT_EQ(rs.RuleCounter, orxA == 1 ? 16 : 0) << orxA;
    }
}

// OrxSel32 1: the centre's test value goes into OrxVal32; with OrxVal15 -2
// the centre value 3 tests to 1 and hits. G = RuleVal, so visit B depends
// on what visit A left.
TEST_F(RulesNbTest, CentreHitVariants) {
    setParams(p, {{32, 1}, {179, 2}, {90, 1}, {11, 1}});
    p.f1.chkOrxA->setValue(1);
    struct Case {
        int16_t nt, ww;
        int32_t val, counter;
    };
    const Case cases[] = {
        // A: R = L(0) 10 + DissTab(2) 5 + 2 - 1 = 16, V 21; B: 10 + CenterTab(5) 7 + 1 - 1 = 17, V 23
        {1, 0, 23, 2},
        // A: H = 10 + G 2 + 1 - 1 = 12, V 17, RuleVal DissTab(1) 4 + 2 - 1 = 5;
        // B: H = 10 + 5 + 1 - 1 = 15, V 18, CenterTab(2) 4
        {0, 0, 4, 2},
        // chained: w1 = L(0) 10, w2 = L(10) 11, w = L(11) 12; A: H = 12 + 2 + 2 - 1 = 15, V 18,
        // DissTab(2) 5 + 2 - 1 = 6; B: H = 12 + 6 + 1 - 1 = 18, V 25, CenterTab(1) 3
        {0, 1, 3, 2},
        // grey: only the additions before the test
        {2, 0, 2, 0},
    };
    for (const Case& c : cases) {
        p.f1.chkNT->setValue(c.nt);
        p.f1.chkWW->setValue(c.ww);
        setNbFlags(p, 0x100);
        snapshot();
        rs.OrxVal15 = -2;
        pipeline(5, 5);
        EXPECT_EQ(rs.OrxVal32, 1) << c.nt << c.ww;
        EXPECT_EQ(rs.RuleVal, c.val) << c.nt << c.ww;
        EXPECT_EQ(rs.RuleCounter, c.counter) << c.nt << c.ww;
    }
}

} // namespace
