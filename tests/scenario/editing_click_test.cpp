// The step handlers' side effects: pen swatches, the centre-cell flag and its
// box, the junk weight, the MIDI instruments, the canvas size, and the
// double click and the one-step-down command around them.
#include <utility>
#include <vector>

#include "canvas/canvas.h"
#include "tests/scenario/editing_fixture.h"

namespace {

using namespace edtest;
using Steps = EditingScenario;

// Builds one back-style query for each of the ten pen swatches 155 to 164, so the output has ten
// lines in swatch order; the fourth line belongs to swatch 158.
std::string backStyles() {
    std::string s;
    for (int k = 155; k <= 164; ++k) s += "get lblfine(" + num(k) + ") backstyle\n";
    return s;
}

// Swatch 158 starts with an empty caption, number 0, chkXC unticked and the focus away from Start.
// Only its back style turns to 1, both canvas colours become DrawColour[3] (158 minus 155), it
// becomes current and Start gets the focus. Caption, number and chkXC stay as they were.
TEST_F(Steps, SwatchClickSelectsThePenAlone) {
    put(158, "");
    p().Fine[158] = 0;
    p().f1.chkXC->setValue(0);
    focusElsewhere();
    EXPECT_EQ(run("press lblfine(158) 1 0\n" + backStyles() +
                  "get Form2 fillcolor\nget Form2 forecolor\nvar CurrentParam\nfocus\nget lblfine(158) caption\nfine 158\n"
                  "get chkXC value\n"),
              lines({"0", "0", "0", "1", "0", "0", "0", "0", "0", "0", num(p().DrawColour[3]), num(p().DrawColour[3]),
                     "158", "Form1.cmdStart", "", "0", "0"}));
}

// Swatch 164 ticks chkXC again even after the box was cleared by hand, and sets the pen to
// DrawColour[9].
TEST_F(Steps, TheLastSwatchTicksChkXCEveryTime) {
    EXPECT_EQ(run("click lblfine(164)\nget chkXC value\nset chkXC 0\nclick lblfine(164)\nget chkXC value\n"
                  "get Form2 forecolor\n"),
              lines({"1", "1", num(p().DrawColour[9])}));
}

// With the canvas unloaded, calling the click handler for 160 loads Form2 without showing it and
// still sets its fill colour to DrawColour[5].
TEST_F(Steps, SwatchSelectionLoadsAClosedCanvasWithoutShowingIt) {
    cx::unloadCanvas(p());
    EXPECT_EQ(run("call lblFine_Click 160\nget Form2 loaded\nget Form2 visible\nget Form2 fillcolor\n"),
              lines({"True", "False", num(p().DrawColour[5])}));
}

// Swatch 155 is selected first, so the expected fore colour after the 157 gestures is
// DrawColour[0]: neither gesture changes the pen.
TEST_F(Steps, DoubleClickAndKeyStepLeaveTheOtherSwatchesAlone) {
    run("call lblFine_Click 155\n");
    p().CurrentParam = 7;
    focusElsewhere();
    const std::string state = "var CurrentParam\nfocus\nget lblfine(157) backstyle\nget Form2 forecolor\n";
    const std::string first = num(p().DrawColour[0]);
    // The bare dblclick event and the one-step-down command on 157 both leave CurrentParam at 7
    // and the focus on the main form.
    EXPECT_EQ(run("dblclick lblfine(157)\n" + state), lines({"7", "Form1", "0", first}));
    EXPECT_EQ(run("call lblFineDummyDblClick 157\n" + state), lines({"7", "Form1", "0", first}));
    // swatch 155 only becomes current and takes the focus
    EXPECT_EQ(run("call lblFine_Click 158\n"), "");
    p().CurrentParam = 7;
    focusElsewhere();
    EXPECT_EQ(run("dblclick lblfine(155)\nvar CurrentParam\nfocus\nget lblfine(155) backstyle\n"),
              lines({"155", "Form1.cmdStart", "0"}));
    focusElsewhere();
    EXPECT_EQ(run("call lblFineDummyDblClick 155\nvar CurrentParam\nfocus\nget lblfine(155) backstyle\n"),
              lines({"155", "Form1.cmdStart", "0"}));
    // a user's double click on a swatch does what a click does
    EXPECT_EQ(run("dpress lblfine(157) 1 0\nget lblfine(157) backstyle\nget lblfine(158) backstyle\nvar CurrentParam\n"
                  "get Form2 forecolor\n"),
              lines({"1", "0", "157", num(p().DrawColour[2])}));
}

// Parameters 74, 180 and 187 each turn flag label 58 on while chkOrxA stays unticked. The flag is
// reset before each gesture so the result comes from that gesture alone.
TEST_F(Steps, CentreWeightsSwitchTheCentreFlagButNotItsBox) {
    p().f1.chkOrxA->setValue(0);
    const std::string state = "get lblfine(58) backcolor\nget chkOrxA value\n";
    for (const char* gesture : {"click lblfine(74)", "dblclick lblfine(180)", "call lblFineDummyDblClick 187"}) {
        SCOPED_TRACE(gesture);
        label(58).setBackColor(cx::FlagOff);
        EXPECT_EQ(run(std::string(gesture) + "\n" + state), lines({On, "0"}));
    }
    // From 5, a click on 74 steps up to 6 and the one-step-down command brings it back to 5.
    put(74, "5");
    EXPECT_EQ(run("click lblfine(74)\nfine 74\ncall lblFineDummyDblClick 74\nfine 74\n"), lines({"6", "5"}));
}

// Each case ticks chkOrxA, turns flag 58 on and moves the caption from before to after. Click on
// 32 from 157 wraps to 1, and the command on 101 goes from -1000000000 to 1000000000.
TEST_F(Steps, CentreCellParametersTickChkOrxAAndSwitchTheFlag) {
    struct Case {
        const char* gesture;
        int index;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"click", 83, "0", "1"},
        {"click", 32, "157", "1"},
        {"dblclick", 32, "5", "3"},
        {"dblclick", 179, "0", "-2"},
        {"key", 32, "1", "157"},
        {"key", 101, "-1000000000", "1000000000"},
    };
    // The box and the flag are reset for every case so a tick left by one case cannot hide the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gesture) + " " + num(c.index));
        p().f1.chkOrxA->setValue(0);
        label(58).setBackColor(cx::FlagOff);
        put(c.index, c.before);
        // "key" here stands for the one-step-down command lblFineDummyDblClick, not a key event.
        std::string g = std::string(c.gesture) == "key" ? "call lblFineDummyDblClick " + num(c.index)
                                                        : std::string(c.gesture) + " lblfine(" + num(c.index) + ")";
        EXPECT_EQ(run(g + "\nget lblfine(" + num(c.index) + ") caption\nget chkOrxA value\nget lblfine(58) backcolor\n"),
                  lines({c.after, "1", On}));
    }
    // the flag ends green also when the box was ticked already
    p().f1.chkOrxA->setValue(1);
    label(58).setBackColor(cx::FlagOff);
    EXPECT_EQ(run("click lblfine(90)\nget lblfine(58) backcolor\n"), lines({On}));
}

// Every case ends with chkJunkOn ticked and the caption equal to the number. From -1 a click ends
// at 1 when the box was unticked but at 0 when it was ticked, so only the tick's rule lifts the
// zero.
TEST_F(Steps, JunkWeightTicksItsBoxWhoseRuleLiftsAZero) {
    struct Case {
        const char* script;
        int box;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"click lblfine(210)", 0, "-1", "1"},
        {"click lblfine(210)", 1, "-1", "0"},
        {"dpress lblfine(210) 1 0", 0, "-1", "-1"},
        {"dpress lblfine(210) 1 0", 0, "1", "0"},
        {"call lblFineDummyDblClick 210", 0, "1", "1"},
        {"call lblFineDummyDblClick 210", 1, "1", "0"},
        {"call lblFineDummyDblClick 210", 0, "0", "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " from " + c.before + " box " + num(c.box));
        p().f1.chkJunkOn->setValue(static_cast<int16_t>(c.box));
        put(210, c.before);
        EXPECT_EQ(run(std::string(c.script) + "\nget lblfine(210) caption\nfine 210\nget chkJunkOn value\n"),
                  lines({c.after, c.after, "1"}));
    }
}

// The query reads caption and number of 232 to 236, so all ten lines are equal when 236's value is
// copied into the other four. From 43 a click wraps to 0, and the command wraps back to 43.
TEST_F(Steps, MidiInstAllIsCopiedIntoTheFourInstruments) {
    std::string all;
    for (int k = 232; k <= 236; ++k) all += "get lblfine(" + num(k) + ") caption\nfine " + num(k) + "\n";
    auto same = [](const char* v) { return lines({v, v, v, v, v, v, v, v, v, v}); };
    put(236, "5");
    EXPECT_EQ(run("click lblfine(236)\n" + all), same("6"));
    EXPECT_EQ(run("dblclick lblfine(236)\n" + all), same("4"));
    put(236, "43");
    EXPECT_EQ(run("click lblfine(236)\n" + all), same("0"));
    EXPECT_EQ(run("call lblFineDummyDblClick 236\n" + all), same("43"));
}

// Parameter 331 cycles 1, 2, 3. 2 sizes the canvas to 7515 by 5445, 3 to a square, and 1 to 5010
// by 3630. The user double click sizes only on its click's up step. The command steps down without
// sizing.
TEST_F(Steps, CanvasSizeModeSizesTheCanvasOnTheUpStepOnly) {
    const std::string size = "get Form2 width\nget Form2 height\n";
    // The square's side is the main window's height less 800.
    const std::string side = num(static_cast<long long>(p().f1.form.height()) - 800);
    put(331, "1");
    EXPECT_EQ(run("click lblfine(331)\nfine 331\n" + size), lines({"2", "7515", "5445"}));
    EXPECT_EQ(run("click lblfine(331)\nfine 331\n" + size), lines({"3", side, side}));
    EXPECT_EQ(run("click lblfine(331)\nfine 331\n" + size), lines({"1", "5010", "3630"}));
    // a value outside 1..3 leaves the window alone
    put(331, "-5");
    EXPECT_EQ(run("click lblfine(331)\nfine 331\n" + size), lines({"-4", "5010", "3630"}));
    // the double click steps on and keeps the size of the click's value
    put(331, "2");
    EXPECT_EQ(run("dpress lblfine(331) 1 0\nfine 331\n" + size), lines({"1", side, side}));
    // the key step never sizes
    put(331, "1");
    EXPECT_EQ(run("call lblFineDummyDblClick 331\nfine 331\n" + size), lines({"3", side, side}));
}

// onResize is cleared while the starting size is set, so only the step's own resizes are recorded.
// Width is assigned before height, which gives two events: 7515 by 3270, then 7515 by 5445.
TEST_F(Steps, CanvasSizeAssignsWidthThenHeightEachRunningTheResize) {
    std::vector<std::pair<double, double>> seen;
    cx::Form& canvas = p().f2.form;
    canvas.onResize = nullptr;
    canvas.setSize(4890, 3270);
    canvas.onResize = [&] { seen.emplace_back(canvas.width(), canvas.height()); };
    put(331, "1");
    run("click lblfine(331)\n");
    std::vector<std::pair<double, double>> expected{{7515, 3270}, {7515, 5445}};
    EXPECT_EQ(seen, expected);
    // a step that gives the size the window already has runs no resize
    seen.clear();
    put(331, "1");
    canvas.onResize = nullptr;
    canvas.setSize(7515, 5445);
    canvas.onResize = [&] { seen.emplace_back(canvas.width(), canvas.height()); };
    run("click lblfine(331)\n");
    EXPECT_TRUE(seen.empty());
}

// The table gives start and end values for the user double click. For example, 131 goes from 100
// to 10 and wraps from 1 to 10000000. Each case also expects the parameter to become current.
TEST_F(Steps, UserDoubleClickMovesOneStepDown) {
    struct Case {
        int index;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {5, "0", "-1"},         {5, "-99", "99"},     {5, "99", "99"},  {5, "150", "99"},
        {14, "-5", "99"},       {16, "1", "2"},       {16, "2", "2"},   {62, "99", "-2"},
        {62, "-99", "99"},      {131, "100", "10"},   {131, "20", "2"}, {131, "1", "10000000"},
        {131, "10000000", "10000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(num(c.index) + " from " + c.before);
        put(c.index, c.before);
        std::string l = "lblfine(" + num(c.index) + ")";
        EXPECT_EQ(run("dpress " + l + " 1 0\nget " + l + " caption\nfine " + num(c.index) + "\nvar CurrentParam\n"),
                  lines({c.after, c.after, num(c.index)}));
    }
}

// From -98 the command gives -99, and a second one wraps to 99. Start takes the focus as it does
// after a click.
TEST_F(Steps, OneStepDownOnCommand) {
    put(5, "-98");
    focusElsewhere();
    EXPECT_EQ(run("call lblFineDummyDblClick 5\nget lblfine(5) caption\nfine 5\nvar CurrentParam\nfocus\n"
                  "call lblFineDummyDblClick 5\nfine 5\n"),
              lines({"-99", "-99", "5", "Form1.cmdStart", "99"}));
    put(131, "100");
    EXPECT_EQ(run("call lblFineDummyDblClick 131\nfine 131\n"), lines({"10"}));
    // a flag keeps its colour and becomes current
    label(52).setBackColor(cx::FlagOn);
    EXPECT_EQ(run("call lblFineDummyDblClick 52\nget lblfine(52) backcolor\nvar CurrentParam\n"), lines({On, "52"}));
}

// Indices 500, -3 and 439 lie outside the labels. Each one only sets CurrentParam and moves the
// focus to Start, with no message and an unchanged Fine table.
TEST_F(Steps, IndicesOutsideTheArrayOnlyBecomeCurrent) {
    std::string before = run("table Fine\n");
    for (const char* script : {"call lblFine_Click 500", "call lblFineDummyDblClick -3", "call lblFine_DblClick 439"}) {
        SCOPED_TRACE(script);
        focusElsewhere();
        // The expected index is the text after the last space, so -3 keeps its sign.
        std::string n = std::string(script).substr(std::string(script).rfind(' ') + 1);
        EXPECT_EQ(run(std::string(script) + "\nvar CurrentParam\nfocus\nmessages\n"),
                  lines({n, "Form1.cmdStart", "(none)"}));
        EXPECT_EQ(run("table Fine\n"), before);
    }
}

// A caption of "?" makes the step fail with "Type mismatch". Flag 58 is already on by then, but
// chkOrxA stays unticked. CurrentParam stays 4 and the focus stays on the main form.
TEST_F(Steps, AFailedStepKeepsTheCentreFlagPreStepOnly) {
    label(83).setCaption("?");
    p().f1.chkOrxA->setValue(0);
    label(58).setBackColor(cx::FlagOff);
    p().CurrentParam = 4;
    focusElsewhere();
    EXPECT_EQ(run("call lblFineDummyDblClick 83\nmessages\nget lblfine(58) backcolor\nget chkOrxA value\n"
                  "var CurrentParam\nfocus\n"),
              lines({"Type mismatch", On, "0", "4", "Form1"}));
}

} // namespace
