// The kernel phases inside real runs, through the scenario driver: which
// cells the sparse test updates and draws, the passive branch, the drawing
// mask, the colour gates with the palette read live, the shortcut of the
// kernel slots over a whole run, the error exits of the moduli and the
// palette, and distances beyond the planes' margin.
//
// The fixtures leave the rule-pipeline options at their start-up values and
// keep the pixel independent of the rule value (palette size 1, or
// chkColMin ticked), so what is checked here is decided by these phases.
#include <gtest/gtest.h>

#include <tuple>

#include "tests/scenario/engine_fixture.h"

namespace {

cx::DriverOptions smallCanvas() {
    cx::DriverOptions o;
    o.canvasW = 12;
    o.canvasH = 8;
    return o;
}

// A 12 x 8 canvas at Zoom 2: lattice columns 0..12, rows 0..8. In the first
// yield of each run the planes are emptied and the cells listed in `cells`
// are written, so generation 0 sees exactly them.
class KernelRun : public cxtest::EngineTest {
protected:
    KernelRun() : EngineTest(smallCanvas()) {}
    void SetUp() override {
        EngineTest::SetUp();
        p.procedures["kernelsCells"] = [this](cx::Program& q, const std::vector<int>&) {
            for (cx::CellPlane* pl : {&q.CellNow, &q.CellNext, &q.CellPrev, &q.CellPrev2, &q.DrawGrid})
                std::fill(pl->bytes().begin(), pl->bytes().end(), 0);
            for (auto [plane, x, y, v] : cells) q.planeByName(plane)->set(x, y, v);
        };
        p.setFine(393, 9); // SkipCellValue: every passive cell's CellNext becomes 9
    }
    std::string runWithCells(int gens, const std::string& extra = "") {
        return run("at 1 call kernelsCells\n" + extra + "run " + std::to_string(gens) + "\n");
    }
    std::string pixels(std::initializer_list<std::pair<int, int>> at) {
        std::string q;
        for (auto [x, y] : at) q += "pixel " + std::to_string(x) + " " + std::to_string(y) + "\n";
        return run(q);
    }

    std::vector<std::tuple<std::string, int, int, int>> cells;
};

const std::string kYellow = "65535\n", kBlack = "0\n";

} // namespace

// With the start-up settings a cell is updated exactly when one of its nine
// neighbours at distance Zoom is not 0; an updated cell is drawn where its
// own value is 1 (the gate MorphGate Xor MorphIndex = 1), a passive one never.
TEST_F(KernelRun, SparseTestChoosesTheUpdatedCells) {
    cells = {{"CellNow", 4, 4, 1}, {"CellNow", 6, 4, 1}, {"CellNow", 10, 6, 3}};
    runWithCells(1);
    EXPECT_EQ(run("messages\n"), "(none)\n");
    EXPECT_EQ(pixels({{4, 4}, {6, 4}}), kYellow + kYellow);
    EXPECT_EQ(pixels({{10, 6}, {2, 2}, {8, 4}, {0, 0}}), kBlack + kBlack + kBlack + kBlack);
    // cells with nothing around them took the passive branch
    EXPECT_EQ(run("cell CellNext 0 0\ncell CellNext 12 0\ncell CellNext 0 8\ncell CellNext 10 0\n"
                  "cell CellNext 2 8\n"),
              "9\n9\n9\n9\n9\n");
    // pixels between lattice cells are never drawn
    EXPECT_EQ(pixels({{5, 4}}), kBlack);
}

// A drawing with chkXC ticked admits only the cells on drawn pixels: the
// second cell of value 1 lies off the drawing, so it is passive and undrawn.
TEST_F(KernelRun, DrawingMaskShutsOutUndrawnCells) {
    p.f1.chkSemiLoad->setValue(1);
    p.f1.chkXC->setValue(1);
    cells = {{"CellNow", 4, 4, 1}, {"CellNow", 6, 4, 1}, {"DrawGrid", 4, 4, 10}};
    runWithCells(1);
    EXPECT_EQ(pixels({{4, 4}, {6, 4}}), kYellow + kBlack);
    EXPECT_EQ(run("cell CellNext 6 4\ncell CellNext 2 2\n"), "9\n9\n");

    // a grey chkXC is no mask
    p.f1.chkXC->setValue(2);
    runWithCells(1);
    EXPECT_EQ(pixels({{4, 4}, {6, 4}}), kYellow + kYellow);
}

// chkColMin ticked: the colour index is MorphOffset alone, here the CellPrev
// cell (MorphOffsetSel 94). The palette is read at every pixel, so a change
// in the yield recolours the next generation.
TEST_F(KernelRun, ColourFromMorphOffsetAndThePaletteLive) {
    p.f1.chkColMin->setValue(1);
    p.f1.chkCO->setValue(1); // no plane shift: generation 1 sees the same cells
    p.setFine(297, 94);
    p.setFine(288, 8);
    cells = {{"CellNow", 4, 4, 1}, {"CellPrev", 4, 4, 3}, {"CellNow", 6, 4, 1}, {"CellPrev", 6, 4, 13}};
    p.procedures["kernelsPaint"] = [](cx::Program& q, const std::vector<int>&) { q.ArrayColour[3] = 0x123456; };
    runWithCells(1, "at 1 call kernelsPaint\n");
    EXPECT_EQ(pixels({{4, 4}, {6, 4}}),
              std::to_string(0x123456) + "\n" + std::to_string(p.ArrayColour[5]) + "\n");
    // the palette goes back to its defaults in the yield before generation 1
    runWithCells(2, "at 1 call kernelsPaint\nat 2 call ArrayColourReset\n");
    EXPECT_EQ(pixels({{4, 4}}), std::to_string(p.ArrayColour[3]) + "\n");
    EXPECT_NE(p.ArrayColour[3], 0x123456);
}

// With chkOrxx ticked the slots after the fold follow OrxVal17 for the
// whole run, without the sign step, and OrxVal285 and OrxVal301 are never
// written. The last updated cell of generation 0 is (8, 6), whose ring holds
// the 5 at (6, 4).
TEST_F(KernelRun, ShortcutHoldsForTheWholeRun) {
    p.f1.chkOrxx->setValue(1);
    p.setFine(17, -8); // the Or of the CellNow ring; the sign step would negate it
    p.setFine(18, 68);
    p.setFine(32, 68);
    p.setFine(285, 4);
    p.setFine(301, 8);
    cells = {{"CellNow", 4, 4, 1}, {"CellNow", 6, 4, 5}};
    std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t>> seen;
    p.onGenerationEnd = [&seen](cx::Program&, const cx::RunState& rs) {
        seen.emplace_back(rs.OrxVal17, rs.OrxVal32, rs.OrxVal86, rs.OrxVal285, rs.OrxVal301);
    };
    runWithCells(3);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(std::get<0>(seen[0]), 5);
    for (auto [v17, v32, v86, v285, v301] : seen) {
        EXPECT_EQ(v32, v17);
        EXPECT_EQ(v86, v17 < 0 ? -v17 : v17);
        EXPECT_EQ(v285, 0);
        EXPECT_EQ(v301, 0);
    }
    // without the shortcut both slots run, the sign step applies and the
    // slots whose selectors run nothing keep their start value
    p.f1.chkOrxx->setValue(0);
    seen.clear();
    runWithCells(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::make_tuple(-5, 0, 0, 5, 5));
}

// A modulus of 0 or a colour outside the palette ends the run at the first
// cell that needs it: the error is shown, the cells scanned before it keep
// what they got (column 0 and cell (2, 0) are passive and scanned before the
// first updated cell (2, 2)), the rest of the generation never runs.
TEST_F(KernelRun, ErrorsEndTheRunAtTheirCell) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int32_t>> fine;
        bool colMin;
        const char* message;
        const char* scanned; // CellNext at (0, 8), (2, 0), (2, 8), (4, 8)
    };
    const Case cases[] = {
        {"OrxMod17", {{174, 0}, {17, 68}}, false, "Division by zero", "9\n9\n0\n0\n"},
        {"MorphMod", {{132, 0}, {298, 2}}, false, "Division by zero", "9\n9\n0\n0\n"},
        {"PaletteSize 0", {{288, 0}}, false, "Division by zero", "9\n9\n0\n0\n"},
        // entry 8 is needed only at (4, 4), whose CellPrev is 8
        {"PaletteSize 9", {{288, 9}, {297, 94}}, true, "Subscript out of range", "9\n9\n9\n0\n"},
    };
    cells = {{"CellNow", 4, 4, 1}, {"CellPrev", 4, 4, 8}};
    for (const Case& c : cases) {
        std::vector<std::pair<int, int32_t>> before;
        for (auto [n, v] : c.fine) before.emplace_back(n, p.Fine[n]), p.setFine(n, v);
        p.f1.chkColMin->setValue(c.colMin ? 1 : 0);
        runWithCells(1);
        for (auto [n, v] : before) p.setFine(n, v);
        p.Idle = true; // the error exit leaves Idle False
        EXPECT_EQ(run("messages\nget cmdStart caption\n"), std::string(c.message) + "\nStop\n") << c.what;
        EXPECT_EQ(run("cell CellNext 0 8\ncell CellNext 2 0\ncell CellNext 2 8\ncell CellNext 4 8\n"), c.scanned)
            << c.what;
        // the picture of the failed generation never reaches the canvas
        EXPECT_EQ(pixels({{4, 4}}), kBlack) << c.what;
    }
}

// Distances that reach beyond the 180-cell margin (a settings file can carry
// them) read 0 there instead of memory outside the planes; the run goes on.
TEST_F(KernelRun, DistancesBeyondTheMarginReadZero) {
    // the gate's ring lies 200 pixels away: all 0, so the gate is the
    // start-up one and the same cell is drawn
    p.setFine(316, 2);
    p.setFine(317, 100);
    cells = {{"CellNow", 4, 4, 1}, {"CellNow", 6, 4, 1}};
    runWithCells(1);
    EXPECT_EQ(run("messages\n"), "(none)\n");
    EXPECT_EQ(pixels({{4, 4}, {6, 4}}), kYellow + kYellow);

    // a Zoom of 200: one lattice cell, its kernels 200 pixels away
    p.setFine(316, 1);
    p.setFine(17, 4);
    p.setFine(381, 8);
    cells = {{"CellNow", 0, 0, 1}};
    p.procedures["kernelsZoom"] = [](cx::Program& q, const std::vector<int>&) { q.setFine(295, 200); };
    gens.clear();
    runWithCells(3, "at 2 call kernelsZoom\n");
    EXPECT_EQ(run("messages\nget cmdStart caption\n"), "(none)\nStart\n");
    EXPECT_EQ(gens.size(), 3u);
}
