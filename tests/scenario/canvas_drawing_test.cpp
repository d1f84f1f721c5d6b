// The mouse drawing tool on the canvas window, driven through the scenario
// driver: press, rubber band, release, the records in "draw.dat".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/driver/driver.h"

using cx::Driver;

namespace {

constexpr int32_t Black = 0, Yellow = 0xFFFF, White = 0xFFFFFF, Red = 0xFF;

// The lines of "draw.dat" records as the file holds them.
std::string records(const std::string& words) {
    std::istringstream is(words);
    std::string w, out;
    while (is >> w) out += w + "\r\n";
    return out;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "(no file)";
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

class CanvasDrawing : public ::testing::Test {
protected:
    void SetUp() override { d.run("load\n"); }
    cx::Program& p() { return d.program(); }
    std::string drawFile() { return readFile(p().programFolder + "/draw.dat"); }
    int32_t pixel(int x, int y) { return static_cast<int32_t>(p().canvas().point(x, y)); }
    std::string hash() { return d.run("hash canvas\n"); }
    Driver d;
};

} // namespace

TEST_F(CanvasDrawing, LeftDragRecordsItsEightLinesAndLeavesOnlyTheLine) {
    d.run("down Form2 1 0 10 20\nmove Form2 1 0 30 30\nmove Form2 1 0 50 40\nup Form2 1 0 110 70\n");
    EXPECT_EQ(drawFile(), "1\r\n0\r\n110\r\n70\r\n10\r\n20\r\n65535\r\n65535\r\n");
    EXPECT_EQ(d.run("var DrawFileStarted\nget chkSemiLoad value\nvar HasRubber\nget Form2 drawmode\nfocus\n"),
              "True\n1\nFalse\n13\nForm1\n");
    // the rubber bands lay on the line: nothing inverted is left
    for (int32_t px : p().canvas().pixels()) ASSERT_TRUE(px == Black || px == Yellow) << px;
    EXPECT_EQ(pixel(10, 20), Yellow);
    EXPECT_EQ(pixel(60, 45), Yellow);
    EXPECT_EQ(pixel(111, 71), Yellow);
    EXPECT_EQ(pixel(60, 40), Black);
}

// The release point is kept in single precision, the press point rounded to
// whole pixels (halves to even); colours are the canvas fill and pen colours
// at the release.
TEST_F(CanvasDrawing, RecordsKeepTheFileFormat) {
    d.run("down Form2 1 0 30.5 41.5\nup Form2 1 0 30.5 41.5\n"
          "down Form2 2 1 100 60\nup Form2 2 1 -5.25 123.456789\n");
    p().canvas().setFillColor(Red);
    d.run("down Form2 4 4 10 10\nup Form2 4 4 0.1 7\n"
          "down Form2 1 0 12 13\nup Form2 1 0 12 13\n");
    std::filesystem::path fixture =
        std::filesystem::path(__FILE__).parent_path().parent_path() / "fixtures" / "canvas" / "session.dat";
    EXPECT_EQ(drawFile(), readFile(fixture.string()));
}

struct ReleaseCase {
    int button, shift;
    int fillStyleAfter; // -1: unchanged
    std::vector<std::pair<std::pair<int, int>, int32_t>> probes;
};

// One shape per row, pressed at (20, 20) and released at (60, 50) without
// moves, with the fill colour red so the fill shows apart from the pen.
TEST_F(CanvasDrawing, ReleaseDrawsTheShapeOfItsShiftAndButton) {
    const ReleaseCase cases[] = {
        {1, 0, -1, {{{40, 35}, Yellow}, {{40, 30}, Black}, {{61, 51}, Yellow}}},
        {2, 0, -1, {{{40, 35}, Yellow}, {{40, 30}, Black}}},
        {4, 0, -1, {{{40, 35}, Yellow}, {{40, 30}, Black}}},
        // Shift+left: box outline
        {1, 1, 1, {{{40, 20}, Yellow}, {{61, 35}, Yellow}, {{62, 35}, Black}, {{40, 35}, Black}}},
        // Shift+right: circle outline through the release point (radius 50)
        {2, 1, 1, {{{70, 20}, Yellow}, {{20, 70}, Yellow}, {{40, 20}, Black}, {{20, 20}, Black}}},
        // Ctrl+left: box filled with the pen colour
        {1, 2, 0, {{{40, 35}, Yellow}, {{20, 20}, Yellow}, {{61, 51}, Yellow}, {{62, 51}, Black}}},
        // Ctrl+right: pen-colour outline, filled with the fill colour
        {2, 2, 0, {{{70, 20}, Yellow}, {{40, 20}, Red}, {{20, 20}, Red}, {{72, 20}, Black}}},
    };
    for (const ReleaseCase& c : cases) {
        SCOPED_TRACE("button " + std::to_string(c.button) + " shift " + std::to_string(c.shift));
        Driver e;
        e.run("load\n");
        e.program().canvas().setFillColor(Red);
        std::string b = std::to_string(c.button), s = std::to_string(c.shift);
        e.run("down Form2 " + b + " " + s + " 20 20\nup Form2 " + b + " " + s + " 60 50\n");
        for (auto& [pt, colour] : c.probes)
            EXPECT_EQ(e.program().canvas().point(pt.first, pt.second), colour) << pt.first << "," << pt.second;
        EXPECT_EQ(e.run("get Form2 fillstyle\n"), std::to_string(c.fillStyleAfter < 0 ? 0 : c.fillStyleAfter) + "\n");
        EXPECT_EQ(readFile(e.program().programFolder + "/draw.dat"),
                  records(b + " " + s + " 60 50 20 20 255 65535"));
    }
}

// A drag whose last move is at the release point leaves no trace of its
// rubber bands: the finished shape covers the last one.
TEST_F(CanvasDrawing, FinishedShapeCoversItsLastBand) {
    const std::pair<int, int> cases[] = {{1, 0}, {1, 1}, {1, 2}, {2, 1}, {2, 2}};
    for (auto [button, shift] : cases) {
        SCOPED_TRACE("button " + std::to_string(button) + " shift " + std::to_string(shift));
        Driver e;
        // a first shape leaves the fill style transparent, so a Shift+left
        // band starts as an outline
        e.run("load\ndown Form2 2 1 150 100\nup Form2 2 1 150 101\n");
        e.program().canvas().setFillColor(Red);
        std::string b = std::to_string(button), s = std::to_string(shift);
        e.run("down Form2 " + b + " " + s + " 20 20\nmove Form2 " + b + " " + s + " 40 30\nmove Form2 " + b +
              " " + s + " 60 50\nup Form2 " + b + " " + s + " 60 50\n");
        for (int32_t px : e.program().canvas().pixels()) ASSERT_TRUE(px == Black || px == Yellow || px == Red) << px;
    }
}

// Middle button with a modifier, and any Alt or Shift+Ctrl release, draw
// nothing but are recorded all the same.
TEST_F(CanvasDrawing, ReleasesThatDrawNothingAreStillRecorded) {
    const std::pair<int, int> cases[] = {{4, 1}, {4, 2}, {1, 3}, {2, 3}, {1, 4}, {2, 4}, {1, 5}};
    std::string expected;
    for (auto [button, shift] : cases) {
        SCOPED_TRACE("button " + std::to_string(button) + " shift " + std::to_string(shift));
        std::string b = std::to_string(button), s = std::to_string(shift);
        d.run("down Form2 " + b + " " + s + " 20 20\n");
        std::string before = hash();
        d.run("up Form2 " + b + " " + s + " 60 50\n");
        EXPECT_EQ(hash(), before);
        expected += records(b + " " + s + " 60 50 20 20 65535 65535");
        EXPECT_EQ(drawFile(), expected);
        EXPECT_EQ(d.run("var LastShift\nvar HasRubber\nfocus\n"), s + "\nFalse\nForm1\n");
    }
}

TEST_F(CanvasDrawing, ANewDrawingClearsTheCanvasAndEmptiesTheFile) {
    std::ofstream(p().programFolder + "/draw.dat", std::ios::binary) << "old\r\ndrawing\r\n";
    p().canvas().setPixel(200, 100, Red); // what a run left on the canvas
    d.run("down Form2 1 0 10 10\nup Form2 1 0 40 10\n");
    EXPECT_EQ(pixel(200, 100), Black);
    EXPECT_EQ(drawFile(), records("1 0 40 10 10 10 65535 65535"));

    // further shapes of the drawing are appended and stay on the canvas
    d.run("down Form2 1 1 50 50\nup Form2 1 1 80 70\n");
    EXPECT_EQ(pixel(25, 10), Yellow);
    EXPECT_EQ(drawFile(), records("1 0 40 10 10 10 65535 65535  1 1 80 70 50 50 65535 65535"));

    // the drawing switch turned off: the press clears the canvas and ticks it
    // again, so the release appends to the file it finds
    d.run("set chkSemiLoad 0\ndown Form2 1 0 100 20\n");
    EXPECT_EQ(pixel(25, 10), Black);
    EXPECT_EQ(d.run("get chkSemiLoad value\n"), "1\n");
    d.run("up Form2 1 0 120 20\n");
    EXPECT_EQ(drawFile(), records("1 0 40 10 10 10 65535 65535  1 1 80 70 50 50 65535 65535"
                                  "  1 0 120 20 100 20 65535 65535"));

    // after the end of a run a new drawing begins
    p().DrawFileStarted = false;
    d.run("down Form2 2 0 5 6\n");
    EXPECT_EQ(pixel(110, 20), Black);
    d.run("up Form2 2 0 7 8\n");
    EXPECT_EQ(drawFile(), records("2 0 7 8 5 6 65535 65535"));
    EXPECT_EQ(d.run("var DrawFileStarted\n"), "True\n");
}

TEST_F(CanvasDrawing, PressClearsOnlyForANewDrawingAndMarksItsPoint) {
    d.run("down Form2 1 2 10 10\nup Form2 1 2 30 30\n"); // a filled box
    d.run("down Form2 1 3 20 20\n");                      // press inside it
    EXPECT_EQ(pixel(20, 20), Black);                      // the 2-pixel dot in the background colour
    EXPECT_EQ(pixel(21, 21), Black);
    EXPECT_EQ(pixel(22, 22), Yellow);
    EXPECT_EQ(d.run("var StartX\nvar StartY\nvar LastShift\n"), "20\n20\n3\n");
}

struct BandCase {
    const char* name;
    int button, shift;
    bool solidUnder; // the drawing under the band leaves the fill style solid
};

// Each rubber band is erased exactly: three moves leave the canvas as one
// move to the last point does, over a drawing of several colours.
TEST_F(CanvasDrawing, RubberBandErasesExactly) {
    const BandCase cases[] = {
        {"line, left", 1, 0, false},        {"line, two buttons", 3, 0, true},
        {"line, middle", 4, 0, false},      {"shift box", 1, 1, false},
        {"ctrl box, outline", 1, 2, false}, {"ctrl box, filled", 1, 2, true},
        {"shift circle", 2, 1, true},       {"ctrl circle", 2, 2, false},
    };
    const std::string under =
        "down Form2 1 0 0 0\nup Form2 1 0 150 100\n"
        "down Form2 1 2 40 30\nup Form2 1 2 90 70\n"
        "down Form2 2 1 70 60\nup Form2 2 1 70 20\n";
    const std::string solid = "down Form2 1 2 200 10\nup Form2 1 2 210 20\n";
    for (const BandCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string b = std::to_string(c.button), s = std::to_string(c.shift);
        std::string press = under + (c.solidUnder ? solid : "") + "down Form2 " + b + " " + s + " 60 50\n";
        Driver many, one;
        many.run("load\n" + press + "move Form2 " + b + " " + s + " 100 80\nmove Form2 " + b + " " + s +
                 " 30.4 20.6\nmove Form2 " + b + " " + s + " 120 90\n");
        one.run("load\n" + press + "move Form2 " + b + " " + s + " 120 90\n");
        EXPECT_EQ(many.program().canvas().pixels(), one.program().canvas().pixels());
        EXPECT_EQ(many.run("var HasRubber\nvar PrevX\nvar PrevY\nget Form2 drawmode\n"), "True\n120\n90\n6\n");
        // the release draws over the last band
        many.run("up Form2 " + b + " " + s + " 120 90\n");
        one.run("up Form2 " + b + " " + s + " 120 90\n");
        EXPECT_EQ(many.program().canvas().pixels(), one.program().canvas().pixels());
    }
}

// A Shift+left drag that begins with the solid fill style draws its first
// band as a filled inverted box and erases it as an outline: the inside of
// that first box stays inverted under the finished outline.
TEST_F(CanvasDrawing, ShiftBoxBandStartingSolidLeavesItsFirstInside) {
    EXPECT_EQ(d.run("get Form2 fillstyle\n"), "0\n");
    d.run("down Form2 1 1 10 10\nmove Form2 1 1 30 25\n");
    EXPECT_EQ(d.run("get Form2 fillstyle\n"), "0\n");
    EXPECT_EQ(pixel(20, 20), White);
    d.run("move Form2 1 1 60 50\n");
    EXPECT_EQ(d.run("get Form2 fillstyle\n"), "1\n");
    d.run("up Form2 1 1 60 50\n");
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 70; ++x) {
            bool outline = (x >= 10 && x <= 61 && y >= 10 && y <= 51) &&
                           (x <= 11 || x >= 60 || y <= 11 || y >= 50);
            bool firstInside = x >= 12 && x <= 29 && y >= 12 && y <= 24;
            ASSERT_EQ(pixel(x, y), outline ? Yellow : firstInside ? White : Black) << x << "," << y;
        }
}

// Moves that match no row of the band table do nothing at all.
TEST_F(CanvasDrawing, MovesOutsideTheBandTableDoNothing) {
    const std::pair<int, int> cases[] = {{0, 0}, {0, 1}, {0, 2}, {4, 1}, {4, 2}, {3, 1}, {1, 3}, {1, 4}, {2, 4}};
    d.run("down Form2 1 0 10 10\nmove Form2 1 0 40 30\nup Form2 1 0 40 30\ndown Form2 1 0 50 50\n");
    std::string before = hash();
    for (auto [button, shift] : cases) {
        SCOPED_TRACE("button " + std::to_string(button) + " shift " + std::to_string(shift));
        d.run("move Form2 " + std::to_string(button) + " " + std::to_string(shift) + " 90 70\n");
        EXPECT_EQ(hash(), before);
        EXPECT_EQ(d.run("var HasRubber\nvar PrevX\nvar PrevY\nget Form2 drawmode\nget Form2 fillstyle\n"),
                  "False\n40\n30\n13\n0\n");
    }
}

TEST_F(CanvasDrawing, NoBandWhileTheDrawingSwitchIsOff) {
    d.run("down Form2 1 0 10 10\nset chkSemiLoad 0\n");
    std::string before = hash();
    d.run("move Form2 1 0 50 50\nmove Form2 2 2 60 60\n");
    EXPECT_EQ(hash(), before);
    EXPECT_EQ(d.run("var HasRubber\n"), "False\n");
}

// A modifier changed during a drag erases with the new row's shape, so the
// previous band stays on the canvas.
TEST_F(CanvasDrawing, ModifierChangedDuringDragLeavesThePreviousBand) {
    d.run("down Form2 1 0 10 10\nmove Form2 1 0 50 40\nmove Form2 1 1 60 45\n");
    EXPECT_EQ(pixel(30, 25), White); // the line band, never erased
    EXPECT_EQ(pixel(50, 25), White); // the erase step's box, which was never drawn
    EXPECT_EQ(pixel(30, 10), Black); // the top edge of both boxes
    EXPECT_EQ(pixel(30, 45), White); // the new band's bottom edge
}

// A press that only stops a run starts no shape: its moves and release draw,
// record and sample nothing, even after the run's end has reset the drawing.
TEST_F(CanvasDrawing, PressThatStopsARunStartsNoShape) {
    d.run("down Form2 1 0 10 10\nup Form2 1 0 50 10\n");
    const std::string file = drawFile();
    const std::string canvas = hash();
    p().DrawGrid.set(30, 30, 7);

    p().Idle = false; // a run is going
    d.run("down Form2 1 2 100 100\n");
    EXPECT_EQ(d.run("var Idle\n"), "True\n");
    p().DrawFileStarted = false; // the run ended
    d.run("move Form2 1 2 120 110\nmove Form2 1 0 130 120\nup Form2 1 2 130 120\n");
    EXPECT_EQ(drawFile(), file);
    EXPECT_EQ(hash(), canvas);
    EXPECT_EQ(d.run("var StartX\nvar StartY\nvar HasRubber\nvar DrawFileStarted\nfocus\ncell DrawGrid 30 30\n"),
              "10\n10\nFalse\nFalse\nForm1\n7\n");

    // the next press starts a shape as usual
    d.run("down Form2 1 0 5 5\nmove Form2 1 0 8 9\nup Form2 1 0 8 9\n");
    EXPECT_EQ(drawFile(), records("1 0 8 9 5 5 65535 65535"));
}

// The same through a real run: the press stops it, the run's end resets the
// drawing, and the release that follows still records nothing.
TEST_F(CanvasDrawing, PressThatStopsARealRunStartsNoShape) {
    d.run("down Form2 1 0 10 10\nup Form2 1 0 50 10\n");
    const std::string file = drawFile();
    EXPECT_EQ(d.run("at 2 down Form2 1 0 100 100\nclick cmdStart\nyields\nvar Idle\nvar DrawFileStarted\n"),
              "2\nTrue\nFalse\n");
    const std::string canvas = hash();
    d.run("move Form2 1 0 120 110\nup Form2 1 0 130 120\n");
    EXPECT_EQ(drawFile(), file);
    EXPECT_EQ(hash(), canvas);
    EXPECT_EQ(d.run("var HasRubber\nvar DrawFileStarted\nmessages\n"), "False\nFalse\n(none)\n");
}

// The press ticks the drawing switch, whose rule unticks chkNoDraw.
TEST_F(CanvasDrawing, PressTicksTheDrawingSwitchOverNoDraw) {
    d.run("set chkNoDraw 1\n");
    EXPECT_EQ(d.run("get chkSemiLoad value\nget Frame3 backcolor\n"), "0\n12632064\n");
    d.run("down Form2 1 0 10 10\n");
    EXPECT_EQ(d.run("get chkSemiLoad value\nget chkNoDraw value\nget Frame3 backcolor\n"), "1\n0\n65535\n");
}

TEST_F(CanvasDrawing, OrigOrStepsThePenThroughTheTenSwatches) {
    d.run("set chkOrigOr 1\n");
    std::string seen;
    for (int i = 0; i < 11; ++i) {
        d.run("down Form2 1 0 10 10\nup Form2 1 0 20 20\n");
        seen += d.run("var OrigOrIndex\n");
    }
    EXPECT_EQ(seen, "156\n157\n158\n159\n160\n161\n162\n163\n164\n155\n156\n");
    d.run("set chkOrigOr 0\ndown Form2 1 0 10 10\nup Form2 1 0 20 20\n");
    EXPECT_EQ(d.run("var OrigOrIndex\n"), "156\n");
}
