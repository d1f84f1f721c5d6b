// The tail of every cell: the drawing copy, the zone steps, the Cell2 step
// and the moving zones.
#include <functional>
#include <string>

#include "tests/unit/rules_engine_fixture.h"

using rulestest::Params;
using rulestest::RulesTest;
using rulestest::setParams;

namespace {

// The cell (5, 5) holds 7 in CellNow and 100 in CellNext, and carries label
// 1 in DrawGrid. Zone 1's parameters make b = 6 (odd weight) + 2 * 7 (cell
// weight) = 20; ZoneCellMod 3, so the remainder is taken by 3 + c.
class RulesZoneTest : public RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        prepare();
    }
    void prepare() {
        setParams(p, {{12, 6}, {71, 2}, {138, 3}, {296, 0}});
        p.f1.chkSemiLoad->setValue(1);
        p.CellNow.set(5, 5, 7);
        p.CellNext.set(5, 5, 100);
        p.DrawGrid.set(5, 5, 1);
    }
};

TEST_F(RulesZoneTest, ZoneStepsByMode) {
    struct Case {
        const char* name;
        Params params;
        std::function<void(cx::RunState&)> preset;
        int now, next, zoneVal;
    };
    auto none = [](cx::RunState&) {};
    const Case cases[] = {
        // 7 + (|20 + 0 - 0 + 1| Mod 10)
        {"on CellNow", {{82, 1}}, none, 8, 100, 8},
        // (8 + (8 And 8) + 1) Mod 5
        {"on CellNow, final step", {{82, 1}, {147, 5}}, [](cx::RunState& r) { r.OrxVal86 = 8, r.OrxVal88 = 1; }, 2,
         100, 2},
        // b + RuleMix 9 Mod 4: 100 + (|22| Mod 10); ZoneVal 7 + 102
        {"on CellNext", {{82, 0}, {144, 4}}, [](cx::RunState& r) { r.RuleMix = 9; }, 7, 102, 109},
        // the And takes CellNow: (102 + (7 And 3) + 1) Mod 50
        {"on CellNext, final step", {{82, 0}, {144, 4}, {147, 50}},
         [](cx::RunState& r) { r.RuleMix = 9, r.OrxVal86 = 3, r.OrxVal88 = 1; }, 7, 106 % 50, (7 + 6) & 255},
        // CellNow first (8); then b = 1 + 16 = 17 with c = 8: 100 + (18 Mod 11)
        {"both", {{82, 2}, {144, 4}}, [](cx::RunState& r) { r.RuleMix = 9; }, 8, 107, 115},
        {"other mode", {{82, 3}}, [](cx::RunState& r) { r.ZoneVal = 42; }, 7, 100, 42},
        // RuleVal0 Mod ZoneMod1 4, times ZoneMul1 5: b = 20 + 3 * 5
        {"RuleVal0 term", {{82, 1}, {70, 4}, {103, 5}}, [](cx::RunState& r) { r.RuleVal0 = 7; }, 7 + 36 % 10, 100,
         13},
        // ZoneCountW1 2 times RuleCounter 3
        {"counter term", {{82, 1}, {23, 2}}, [](cx::RunState& r) { r.RuleCounter = 3; }, 7 + 27 % 10, 100, 14},
        {"ZoneAdd", {{82, 1}, {296, 4}}, none, 7 + 25 % 10, 100, 12},
    };
    for (const Case& c : cases) {
        reset();
        prepare();
        setParams(p, c.params);
        snapshot();
        c.preset(rs);
        tail(5, 5);
        EXPECT_EQ(p.CellNow.get(5, 5), c.now) << c.name;
        EXPECT_EQ(p.CellNext.get(5, 5), c.next) << c.name;
        EXPECT_EQ(rs.ZoneVal, c.zoneVal) << c.name;
    }
}

// Each label 1..9 takes its own five parameters.
TEST_F(RulesZoneTest, EachLabelItsOwnParameters) {
    const int oddW[10] = {0, 12, 13, 97, 99, 114, 133, 142, 148, 149};
    const int cellW[10] = {0, 71, 72, 84, 85, 125, 134, 135, 150, 152};
    for (int label = 1; label <= 9; ++label) {
        reset();
        prepare();
        setParams(p, {{82, 1}, {12, 0}, {71, 0}, {oddW[label], 6}, {cellW[label], 2}});
        p.DrawGrid.set(5, 5, label);
        snapshot();
        tail(5, 5);
        EXPECT_EQ(p.CellNow.get(5, 5), 8) << label;
    }
    // label 10 (the last pen colour) is no zone
    p.DrawGrid.set(5, 5, 10);
    p.CellNow.set(5, 5, 7);
    snapshot();
    tail(5, 5);
    EXPECT_EQ(p.CellNow.get(5, 5), 7);
}

TEST_F(RulesZoneTest, TheGateAndTheDrawingCopy) {
    struct Case {
        const char* name;
        int16_t semiLoad, noDraw;
        int now, draw;
    };
    const Case cases[] = {
        {"no drawing, no copy: nothing", 0, 0, 7, 1},
        {"drawing switch grey counts", 2, 0, 8, 1},
        // CellNext 100 becomes the label: no zone
        {"copy opens the gate", 0, 1, 7, 100},
    };
    for (const Case& c : cases) {
        reset();
        prepare();
        p.f1.chkSemiLoad->setValue(c.semiLoad);
        p.f1.chkNoDraw->setValue(c.noDraw);
        p.setFine(82, 1);
        snapshot();
        tail(5, 5);
        EXPECT_EQ(p.CellNow.get(5, 5), c.now) << c.name;
        EXPECT_EQ(p.DrawGrid.get(5, 5), c.draw) << c.name;
        EXPECT_EQ(rs.SemiLoadOn, c.semiLoad == 0 && c.noDraw == 0 ? 0 : c.semiLoad == 2 ? 2 : 1) << c.name;
    }
    // a copied label 1 takes its zone step with chkNoDraw in the sum:
    // 7 + (|20 + 0 - 1 + 1| Mod 10)
    reset();
    prepare();
    p.f1.chkSemiLoad->setValue(0);
    p.f1.chkNoDraw->setValue(1);
    p.CellNext.set(5, 5, 1);
    p.setFine(82, 1);
    snapshot();
    tail(5, 5);
    EXPECT_EQ(p.CellNow.get(5, 5), 7);
    EXPECT_EQ(rs.ZoneVal, 7);
}

TEST_F(RulesZoneTest, LabelFromCellRegionWithChkOrxD) {
    for (int16_t orxD : {0, 1, 2}) {
        reset();
        prepare();
        p.DrawGrid.set(5, 5, 0);
        p.CellRegion.set(5, 5, 1);
        p.f1.ChkOrxD->setValue(orxD);
        p.setFine(82, 1);
        snapshot();
        tail(5, 5);
        EXPECT_EQ(p.CellNow.get(5, 5), orxD == 1 ? 8 : 7) << orxD;
        // the moving zones ran for 1 and 2 and cleared the cell's own label
        EXPECT_EQ(p.CellRegion.get(5, 5), orxD == 0 ? 1 : 0) << orxD;
    }
}

TEST_F(RulesZoneTest, Cell2StepOutsideTheDrawing) {
    struct Case {
        int32_t mode;
        int16_t box; // chkCell 23 (residue 5)
        int now, next;
    };
    const Case cases[] = {{0, 1, 7, 42}, {1, 1, 42, 100}, {2, 1, 42, 42}, {3, 1, 7, 100}, {2, 2, 7, 100}};
    for (const Case& c : cases) {
        reset();
        prepare();
        p.DrawGrid.set(5, 5, 0);
        p.f1.chkCell[23].setValue(c.box);
        p.setFine(82, c.mode);
        snapshot();
        rs.RuleVal = 14, rs.ZoneVal = 42;
        tail(5, 5);
        EXPECT_EQ(p.CellNow.get(5, 5), c.now) << c.mode << c.box;
        EXPECT_EQ(p.CellNext.get(5, 5), c.next) << c.mode << c.box;
    }
    // a passive cell (RuleVal 0) fires with box 18
    reset();
    prepare();
    p.DrawGrid.set(5, 5, 0);
    p.f1.chkCell[18].setValue(1);
    p.setFine(82, 0);
    snapshot();
    rs.ZoneVal = 42;
    tail(5, 5);
    EXPECT_EQ(p.CellNext.get(5, 5), 42);
}

TEST_F(RulesZoneTest, ZoneDivisorsOfZero) {
    const Params cases[] = {{{82, 1}, {70, 0}}, {{82, 1}, {138, -7}}, {{82, 2}, {147, 0}}, {{82, 0}, {144, 0}}};
    for (const Params& ps : cases) {
        reset();
        prepare();
        setParams(p, ps);
        snapshot();
        EXPECT_EQ(errorOf([&] { tail(5, 5); }), cx::ErrDivZero);
    }
}

// Labels drift from where they were drawn by t = Gen + (Gen And 1) pixels,
// wrapped around the 20 x 20 canvas.
TEST_F(RulesTest, MovingZones) {
    struct Case {
        int gen, label, x, y;
        int tx, ty; // where the label is written; -1: nowhere
        int own;    // CellRegion at the cell afterwards
    };
    const Case cases[] = {
        {1, 5, 10, 5, 12, 5, 0},  {2, 1, 0, 5, 18, 5, 0},   {3, 2, 1, 18, 17, 2, 0}, {1, 3, 5, 19, 5, 1, 0},
        {5, 4, 16, 16, 2, 2, 0},  {1, 6, 5, 1, 7, 19, 0},   {1, 7, 5, 5, 5, 3, 0},   {1, 8, 5, 5, 3, 3, 0},
        {0, 5, 10, 5, -1, -1, 0}, {1, 9, 5, 5, 5, 5, 9},    {1, 10, 5, 5, -1, -1, 4}, {1, 0, 5, 5, -1, -1, 0},
        {4, 1, 3, 7, 19, 7, 0},   {4, 5, 17, 7, 1, 7, 0},
    };
    for (const Case& c : cases) {
        reset();
        p.f1.chkSemiLoad->setValue(1);
        p.f1.ChkOrxD->setValue(1);
        snapshot();
        rs.Gen = c.gen;
        p.DrawGrid.set(c.x, c.y, c.label);
        p.CellRegion.set(c.x, c.y, 4);
        tail(c.x, c.y);
        const std::string what = std::to_string(c.gen) + " " + std::to_string(c.label);
        const bool moved = c.tx >= 0 && (c.tx != c.x || c.ty != c.y);
        if (moved) {
            EXPECT_EQ(p.CellRegion.get(c.tx, c.ty), c.label) << what;
        }
        EXPECT_EQ(p.CellRegion.get(c.x, c.y), c.own) << what;
        int labels = 0;
        for (int y = 0; y <= 20; ++y)
            for (int x = 0; x <= 20; ++x) labels += p.CellRegion.get(x, y) != 0;
        EXPECT_EQ(labels, (moved ? 1 : 0) + (c.own != 0 ? 1 : 0)) << what;
    }
    // the canvas width divides the drift
    reset();
    p.f1.chkSemiLoad->setValue(1);
    p.f1.ChkOrxD->setValue(1);
    snapshot();
    rs.CanvasW = 0;
    EXPECT_EQ(errorOf([&] { tail(5, 5); }), cx::ErrDivZero);
}

} // namespace
