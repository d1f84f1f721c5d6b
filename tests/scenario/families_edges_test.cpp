// Edge cases of the rule families through the driver's script.
#include <gtest/gtest.h>

#include "tests/driver/driver.h"

using namespace cx;

namespace {

// Each call builds a new Driver with the given seed (1 by default), so no state carries over
// between calls; the script always begins with a load command, and the result is whatever its get,
// var and table commands print.
std::string run(const std::string& script, uint64_t seed = 1) {
    Driver d(DriverOptions{"", seed});
    return d.run("load\n" + script);
}

} // namespace

// A right press (button 2) marks lblSin. A left press after the run starts returns it to the
// normal colour, while box 3 keeps the 1 that was set and box 4 stays 0.
TEST(FamilyEdges, MarkedSinUnmarksWithoutFillOrRun) {
    EXPECT_EQ(run("press lblSin 2 0\nget lblSin backcolor\nset chkSin(3) 1\n"
                  "at 1 click cmdStart\npress lblSin 1 0\nyields\nget lblSin backcolor\nget chkSin(3) value\n"
                  "get chkSin(4) value\n"),
              std::to_string(FamilyMarkBack) + "\n0\n" + std::to_string(FamilyNormalBack) + "\n1\n0\n");
}

// Three right presses give mark, normal, mark, so each right press toggles the mark.
TEST(FamilyEdges, FreakMarkTogglesWithRightPresses) {
    EXPECT_EQ(run("press lblFreak 2 0\nget lblFreak backcolor\npress lblFreak 2 0\nget lblFreak backcolor\n"
                  "press lblFreak 2 0\nget lblFreak backcolor\n"),
              std::to_string(FamilyMarkBack) + "\n" + std::to_string(FamilyNormalBack) + "\n" +
                  std::to_string(FamilyMarkBack) + "\n");
}

// Two outputs are accepted because box 1 is drawn again and may come out 0 or 1. Either way, the
// mark must outlast FinetuneMarksClear.
TEST(FamilyEdges, MarkedJunkSurvivesClearingAndMoveStillFillsIt) {
    std::string out = run("press lblJunk 2 0\ncall FinetuneMarksClear\nget lblJunk backcolor\n"
                          "set chkJunk(0) 2\nset chkJunk(1) 2\ncall FinetuneAuto\nget chkJunk(0) value\n"
                          "get chkJunk(1) value\n");
    // box 0 is not the junk filler's; box 1 is drawn again
    EXPECT_TRUE(out == std::to_string(FamilyMarkBack) + "\n2\n0\n" || out == std::to_string(FamilyMarkBack) + "\n2\n1\n")
        << out;
}

TEST(FamilyEdges, CellTwinsAndFillersFirstBoxes) {
    EXPECT_EQ(run("click lblCell1Reset\nget chkCell(18) value\nget chkCell(19) value\nget chkCell(26) value\n"
                  "click lblWildreset\nget chkCell(27) value\ncall WildDummy1\nget chkCell(27) value\n"
                  "set chkMainOff 1\ncall lblCellDummy2\nget chkMainOff value\nget chkCell(0) value\n"),
              "0\n1\n1\n1\n0\n0\n0\n");
}

// Seeds 1 to 5 vary the draws, and each must leave lblSurvive at its normal colour.
TEST(FamilyEdges, ShiftRightOnLifeLetterUsesZeroToTwo) {
    for (uint64_t seed = 1; seed <= 5; ++seed) {
        std::string out = run("at 1 click cmdStart\npress lblSurvive 2 1\nget lblSurvive backcolor\n"
                              "get lblMix backstyle\ntable SurviveMix\n",
                              seed);
        // The output is read as colour, backstyle, then table values until the stream ends.
        std::istringstream is(out);
        long back;
        int style;
        is >> back >> style;
        EXPECT_EQ(back, FamilyNormalBack);
        EXPECT_EQ(style, 1);
        for (int v; is >> v;) EXPECT_TRUE(v >= 0 && v <= 2) << v;
    }
}
