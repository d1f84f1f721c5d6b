// The next-state writers, the frame edges and FreakSpread, from the values
// the rule pipeline hands them.
#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "tests/unit/rules_engine_fixture.h"

using rulestest::Params;
using rulestest::RulesTest;
using rulestest::setParams;

namespace {

using BoxSetup = std::function<void(cx::Program&)>;
using Preset = std::function<void(cx::RunState&)>;

// The cell (5, 5) holds 5 in CellNow; the pipeline left RuleVal 14
// (residue 5), CvonFactor 2 and RuleMix -7.
struct WriterCase {
    const char* name;
    Params params;
    BoxSetup boxes;
    Preset preset;
    int before;    // CellNext (5, 5) before the writers
    int after;     // and after them
    int error = 0; // or the run-time error they raise
};

TEST_F(RulesTest, NextStateWriters) {
    auto noPreset = [](cx::RunState&) {};
    auto tick = [](cx::ControlArray<cx::CheckBox> cx::MainWindow::*arr, int k, int16_t v = 1) {
        return [arr, k, v](cx::Program& q) { (q.f1.*arr)[k].setValue(v); };
    };
    auto both = [](BoxSetup a, BoxSetup b) {
        return [a, b](cx::Program& q) {
            a(q);
            b(q);
        };
    };
    using W = cx::MainWindow;
    const WriterCase cases[] = {
        // |2 * 14| Mod ((7 Mod 4) + |-2| + 5 * 1 + 1)
        {"main write", {{211, 4}, {293, 1}, {69, 1}}, tick(&W::chkCell, 5, 0),
         [](cx::RunState& r) { r.OrxVal145 = -2; }, 77, 28 % 11},
        {"main write shut, no MainH", {}, tick(&W::chkCell, 5, 2), noPreset, 77, 77},
        {"MainH only when exactly ticked", {}, [](cx::Program& q) { q.f1.chkMainH->setValue(2); }, noPreset, 77, 77},
        // |2 * 14 + 3| Mod ((7 Mod 4) + |-1| + 5 * 1 + 1)
        {"MainH write", {{329, 3}, {328, 4}, {98, 1}, {137, 1}}, [](cx::Program& q) { q.f1.chkMainH->setValue(1); },
         [](cx::RunState& r) { r.OrxVal60 = -1; }, 77, 31 % 10},
        // the dividend is the most negative value: its remainder by 10 is -8
        {"MainH most negative dividend", {{329, INT32_MAX - 13}, {137, 10}},
         [](cx::Program& q) { q.f1.chkMainH->setValue(1); }, [](cx::RunState& r) { r.CvonFactor = 1; }, 77, 248},
        {"main modulus 0", {{69, -5}, {293, 1}}, tick(&W::chkCell, 5, 0), noPreset, 77, 77, cx::ErrDivZero},
        // 14 Mod 9 = 5 in the death table; DeathMix(14 Mod 9) -30
        {"death only when OrxVal61 picks no group", {{28, 9}, {120, 9}}, tick(&W::chkDeath, 5),
         [](cx::RunState& r) { r.OrxVal61 = 5, r.OrxVal171 = 2; }, 77, 30 + 2},
        {"birth", {{26, 9}, {120, 9}}, tick(&W::chkBirth, 5), [](cx::RunState& r) { r.OrxVal171 = 2; }, 77, 11 + 2},
        {"death replaces birth", {{26, 9}, {28, 9}, {120, 9}},
         both(tick(&W::chkBirth, 5), tick(&W::chkDeath, 5)), [](cx::RunState& r) { r.OrxVal171 = 2; }, 77, 30 + 2},
        {"survival by OrxVal61 1", {{25, 9}, {120, 9}}, tick(&W::chkSurvival, 5),
         [](cx::RunState& r) { r.OrxVal61 = 1; }, 77, 4},
        // LifeSwitch 3: |0 Xor 3 Xor 14| Mod 13 = 0, no group
        {"LifeSwitch choosing no group", {{383, 3}}, tick(&W::chkSurvival, 5), noPreset, 77, 77},
        // LifeSwitch 15: group 1 survival; |15 Xor 14| Mod 9 = 1, SurviveMix(1) 4
        {"LifeSwitch choosing survival", {{383, 15}, {25, 9}, {120, 9}}, tick(&W::chkSurvival, 5), noPreset, 77, 4},
        // a mix index beyond the nine entries ends the run
        {"mix index 14", {{26, 9}, {120, 20}}, tick(&W::chkBirth, 5), noPreset, 77, 77, cx::ErrSubscript},
        // chkStand 0: |(-7 Mod 1) + (3 Xor c)| Mod (5 + 20), twice: 3 Xor 10 = 9, 3 Xor 9 = 10
        {"Spark then Itemp2 on the Spark result", {{100, 3}, {371, 1}, {94, 20}},
         both(tick(&W::chkSpark, 5), tick(&W::chkItemp2, 5)), noPreset, 10, 10},
        {"Spark grey box", {{100, 3}, {371, 1}, {94, 20}}, tick(&W::chkSpark, 5, 2), noPreset, 10, 10},
        {"chkStand 1 Spark", {{100, -3}, {371, 4}},
         both(tick(&W::chkSpark, 5), [](cx::Program& q) { q.f1.chkStand->setValue(1); }), noPreset, 10, 3 - 3},
        {"chkStand 1 Itemp2 last", {{100, 3}, {371, 4}, {94, 20}},
         both(both(tick(&W::chkSpark, 5), tick(&W::chkItemp2, 5)), [](cx::Program& q) { q.f1.chkStand->setValue(1); }),
         noPreset, 10, -3 + 20},
        {"chkStand grey", {{100, 3}, {371, 4}},
         both(tick(&W::chkSpark, 5), [](cx::Program& q) { q.f1.chkStand->setValue(2); }), noPreset, 10, 10},
        {"Cell3", {}, tick(&W::chkCell, 32), [](cx::RunState& r) { r.OrxVal121 = -9; }, 77, 9},
        {"Xtra2", {}, tick(&W::chkXtra2, 5), [](cx::RunState& r) { r.OrxVal292 = -6; }, 77, 77 ^ 6},
        {"sparse mask", {}, [](cx::Program&) {}, [](cx::RunState& r) { r.SparseMask = 3; }, 7, 7 + 3},
    };
    for (const WriterCase& c : cases) {
        reset();
        setParams(p, c.params);
        c.boxes(p);
        p.BirthMix[5] = 11, p.DeathMix[5] = -30, p.SurviveMix[1] = 4, p.SurviveMix[5] = 4;
        p.CellNow.set(5, 5, 5);
        p.CellNext.set(5, 5, c.before);
        snapshot();
        rs.RuleVal = 14, rs.CvonFactor = 2, rs.RuleMix = -7;
        c.preset(rs);
        EXPECT_EQ(errorOf([&] { writers(5, 5); }), c.error) << c.name;
        EXPECT_EQ(p.CellNext.get(5, 5), c.after) << c.name;
        EXPECT_EQ(rs.RuleResidue, 5) << c.name;
    }
}

TEST_F(RulesTest, AlCountsOnesUnderItsFlags) {
    p.f1.chkAl->setValue(1);
    p.f1.lblfine[418].setBackColor(cx::FlagOn); // pair 0, (6, 5)
    p.f1.lblfine[419].setBackColor(cx::FlagOn); // pair 1, (6, 6)
    p.f1.lblfine[420].setBackColor(cx::FlagOn); // pair 2, (5, 6) holds 2
    around(5, 5, {1, 1, 1, 1, 5, 1, 1, 2, 1});
    p.setFine(437, 10);
    p.CellNext.set(5, 5, 7);
    snapshot();
    writers(5, 5);
    EXPECT_EQ(p.CellNext.get(5, 5), 7 + (7 & 2));
    p.setFine(437, 0);
    snapshot();
    EXPECT_EQ(errorOf([&] { writers(5, 5); }), cx::ErrDivZero);
}

// Each FrameEdgeSet against cells on each edge of the 20 x 20 lattice.
TEST_F(RulesTest, FrameEdgeSets) {
    const char* sets[14] = {"", "LTRB", "L", "R", "T", "B", "LT", "LB", "TR", "BR", "LTR", "LBR", "LTB", "TBR"};
    const std::pair<char, std::pair<int, int>> cells[] = {
        {'L', {0, 5}}, {'T', {5, 0}}, {'R', {20, 5}}, {'B', {5, 20}}, {'-', {5, 5}}};
    for (int set = 1; set <= 13; ++set) {
        for (auto [edge, xy] : cells) {
            reset();
            setParams(p, {{304, set}, {302, 4}, {327, 10}});
            p.f1.chkFrameReal->setValue(1);
            p.CellNext.set(xy.first, xy.second, 77);
            p.CellNow.set(xy.first, xy.second, 66);
            snapshot();
            rs.RuleMix = 7, rs.OrxVal301 = -20; // |(7 Mod 4) + 10 - 20| = 7
            writers(xy.first, xy.second);
            const bool hit = std::string(sets[set]).find(edge) != std::string::npos;
            EXPECT_EQ(p.CellNext.get(xy.first, xy.second), hit ? 7 : 77) << set << edge;
            EXPECT_EQ(p.CellNow.get(xy.first, xy.second), hit ? 7 : 66) << set << edge;
        }
    }
}

TEST_F(RulesTest, FrameEdgeFlagIsKeptAndSkipped) {
    struct Case {
        const char* name;
        Params params;
        int32_t flagBefore, flagAfter;
        int next;
    };
    const Case cases[] = {
        {"set outside 1..13 keeps a raised flag", {{304, 0}, {302, 4}, {327, 10}}, 1, 1, 7},
        {"set outside 1..13 keeps a lowered flag", {{304, 14}, {302, 4}, {327, 10}}, 0, 0, 77},
        {"a set lowers the flag off its edges", {{304, 2}, {302, 4}, {327, 10}}, 1, 0, 77},
        {"skipped whole", {{304, 1}, {301, 1}, {302, 1}, {327, 0}}, 1, 1, 77},
        {"not skipped with FrameAdd", {{304, 14}, {301, 1}, {302, 1}, {327, 1}}, 1, 1, 20 - 1},
    };
    for (const Case& c : cases) {
        reset();
        setParams(p, c.params);
        p.CellNext.set(5, 5, 77);
        snapshot();
        rs.RuleMix = 7, rs.OrxVal301 = -20, rs.FrameEdgeHit = c.flagBefore;
        writers(5, 5);
        EXPECT_EQ(rs.FrameEdgeHit, c.flagAfter) << c.name;
        EXPECT_EQ(p.CellNext.get(5, 5), c.next) << c.name;
    }
}

// The right and bottom edges are the last sampled column and row as the
// slack of Start gives them.
TEST_F(RulesTest, FrameRightEdgeFollowsTheSlackOfStart) {
    setParams(p, {{295, 3}, {304, 3}, {302, 4}, {327, 10}});
    snapshot(); // ColSlack 20 Mod 3 = 2
    rs.RuleMix = 7, rs.OrxVal301 = -20;
    for (int x : {18, 20}) p.CellNext.set(x, 6, 77);
    writers(18, 6);
    writers(20, 6);
    EXPECT_EQ(p.CellNext.get(18, 6), 7);
    EXPECT_EQ(p.CellNext.get(20, 6), 77);
    // CanvasDivX 2 during the run: the edge 10 - 2 = 8 is no lattice column
    p.setFine(308, 2);
    p.CellNext.set(9, 6, 77);
    writers(9, 6);
    EXPECT_EQ(p.CellNext.get(9, 6), 77);
}

// ---- FreakSpread -----------------------------------------------------------------

// Zoom 2; around (10, 10) CellNext holds 100 + 10 * row + column and
// CellNow 50 + 10 * row + column (rows and columns 0..2 from the top left);
// CellPrev and CellPrev2 hold 30 and 20 at the cell. RuleMix -7 Mod 5 = -2.
class RulesFreakTest : public RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        prepare();
    }
    void prepare() {
        p.setFine(295, 2);
        p.setFine(118, 5);
        p.f1.chkFreak[5].setValue(1);
    }
    void fill() {
        for (int r = 0; r <= 2; ++r)
            for (int c = 0; c <= 2; ++c) {
                p.CellNext.set(10 + 2 * (c - 1), 10 + 2 * (r - 1), 100 + 10 * r + c);
                p.CellNow.set(10 + 2 * (c - 1), 10 + 2 * (r - 1), 50 + 10 * r + c);
            }
        p.CellPrev.set(10, 10, 30);
        p.CellPrev2.set(10, 10, 20);
    }
    int run(int pattern) {
        p.setFine(139, pattern);
        snapshot();
        rs.RuleVal = 14, rs.RuleMix = -7;
        return errorOf([&] { writers(10, 10); });
    }
    // CellNow around the cell, keyed (column, row) as in fill()
    std::map<std::pair<int, int>, int> nowAround() {
        std::map<std::pair<int, int>, int> m;
        for (int r = 0; r <= 2; ++r)
            for (int c = 0; c <= 2; ++c) m[{c, r}] = p.CellNow.get(10 + 2 * (c - 1), 10 + 2 * (r - 1));
        return m;
    }
};

TEST_F(RulesFreakTest, PatternsReadOneCellAndWriteOne) {
    struct Case {
        int pattern;
        int col, row, value; // the cell written, -1: none
    };
    const Case cases[] = {
        {0, -1, -1, 0},   {12, -1, -1, 0},  {155, -1, -1, 0}, {1, 1, 1, 111 - 2},  {2, 2, 1, 111 - 2},
        {57, 1, 2, 109},  {55, 1, 1, 100 - 2}, {83, 1, 2, 109}, {133, 1, 2, 109}, {91, 2, 1, 62 - 2},
        {125, 0, 1, 60 - 2}, {154, 0, 2, 52 - 2},
    };
    for (const Case& c : cases) {
        reset();
        prepare();
        fill();
        auto expected = nowAround();
        expected[{1, 1}] = 111; // the cell's own history moved on
        if (c.col >= 0) expected[{c.col, c.row}] = c.value;
        EXPECT_EQ(run(c.pattern), 0) << c.pattern;
        EXPECT_EQ(nowAround(), expected) << c.pattern;
        EXPECT_EQ(p.CellPrev.get(10, 10), 61) << c.pattern;
        EXPECT_EQ(p.CellPrev2.get(10, 10), 30) << c.pattern;
    }
}

TEST_F(RulesFreakTest, StoreKeepsTheLowByte) {
    fill();
    p.CellNext.set(10, 10, 1);
    run(1);
    EXPECT_EQ(p.CellNow.get(10, 10), 255); // 1 + (-2)
}

TEST_F(RulesFreakTest, ModulusZeroFailsAfterTheShift) {
    fill();
    p.setFine(118, 0);
    EXPECT_EQ(run(2), cx::ErrDivZero);
    EXPECT_EQ(p.CellPrev.get(10, 10), 61);
    EXPECT_EQ(p.CellNow.get(10, 10), 111);
    // with no pattern the modulus is not used
    EXPECT_EQ(run(12), 0);
}

TEST_F(RulesFreakTest, OnlyTheResiduesOfTickedBoxes) {
    for (int16_t box : {0, 2}) {
        reset();
        prepare();
        p.f1.chkFreak[5].setValue(box);
        p.f1.chkFreak[4].setValue(1);
        fill();
        const auto before = nowAround();
        run(2);
        if (box == 0) {
            EXPECT_EQ(nowAround(), before); // no shift either
            EXPECT_EQ(p.CellPrev.get(10, 10), 30);
        } else {
            EXPECT_EQ(p.CellNow.get(12, 10), 109); // grey counts
        }
    }
}

// A pattern one Zoom away from a lattice cell next to the margin leaves the
// planes: the scan then takes its checked path, which drops the write.
TEST_F(RulesTest, FreakSpreadBeyondTheMarginIsDropped) {
    for (int n : {33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 59, 330}) p.setFine(n, 0);
    // Zoom 181: the only lattice cell is (0, 0); the frame write on the left
    // edge gives it CellNext 7, pattern 4 copies that to (-181, 0)
    setParams(p, {{295, 181}, {139, 4}, {304, 2}, {327, 7}});
    p.f1.chkFreak[0].setValue(1);
    snapshot();
    rs.MemBmp = std::make_unique<cx::Surface>(20, 20);
    cx::CellScanGeneration(p, rs);
    EXPECT_EQ(p.CellNow.get(0, 0), 7);
    // the cell before (-180, 0) in memory
    EXPECT_EQ(p.CellNow.get(200, -1), 0);
}

} // namespace
