// A user's presses on the fine labels: steps, marks, flag switches and the
// click block, through the driver's gestures.
#include "tests/scenario/editing_fixture.h"

namespace {

using namespace edtest;
using Press = EditingScenario;

TEST_F(Press, LeftPressOnAnUnmarkedLabelStepsItUpAndSelectsIt) {
    put(5, "98");
    EXPECT_EQ(run("press lblfine(5) 1 0\nget lblfine(5) caption\nfine 5\nvar CurrentParam\nfocus\nvar FineClickBlocked\n"),
              lines({"99", "99", "5", "Form1.cmdStart", "False"}));
    EXPECT_EQ(run("press lblfine(5) 1 0\nget lblfine(5) caption\nfine 5\n"), lines({"-99", "-99"}));
}

TEST_F(Press, RightPressMarksAndTheNextLeftPressOnlyUnmarks) {
    put(5, "10");
    const std::string state = "get lblfine(5) caption\nfine 5\nget lblfine(5) backcolor\nget lblfine(5) forecolor\n";
    EXPECT_EQ(run("press lblfine(5) 2 0\n" + state + "var CurrentParam\n"), lines({"10", "10", MarkBack, "0", "5"}));
    // a second right press changes nothing further
    EXPECT_EQ(run("press lblfine(5) 2 0\n" + state), lines({"10", "10", MarkBack, "0"}));
    // the left press takes the mark off and its click does not step
    EXPECT_EQ(run("press lblfine(5) 1 0\n" + state), lines({"10", "10", NormalBack, NormalFore}));
    // the next one steps
    EXPECT_EQ(run("press lblfine(5) 1 0\n" + state), lines({"11", "11", NormalBack, NormalFore}));
}

TEST_F(Press, RangeParametersAreNeverMarked) {
    put(19, "4");
    EXPECT_EQ(run("press lblfine(19) 2 0\nget lblfine(19) caption\nget lblfine(19) backcolor\nget lblfine(19) forecolor\n"
                  "var CurrentParam\n"),
              lines({"4", NormalBack, Cyan, "19"}));
}

TEST_F(Press, LeftPressGivesTheUnmarkedPairWhateverTheLabelShowed) {
    put(102, "4");
    colours(102, 0x123456, 0x0);
    put(7, "0");
    colours(7, 0xFFFFC0, 0xFF);
    EXPECT_EQ(run("press lblfine(102) 1 0\nget lblfine(102) backcolor\nget lblfine(102) forecolor\nfine 102\n"
                  "press lblfine(7) 1 0\nget lblfine(7) backcolor\nget lblfine(7) forecolor\nfine 7\n"),
              lines({NormalBack, Cyan, "5", NormalBack, NormalFore, "1"}));
}

TEST_F(Press, MiddlePressOnlySelects) {
    put(5, "3");
    colours(5, cx::FineMarkBack, 0x0);
    EXPECT_EQ(run("press lblfine(5) 4 0\nget lblfine(5) caption\nget lblfine(5) backcolor\nvar CurrentParam\n"
                  "var FineClickBlocked\n"),
              lines({"3", MarkBack, "5", "False"}));
}

TEST_F(Press, ModifierKeysChangeNothing) {
    put(5, "3");
    EXPECT_EQ(run("press lblfine(5) 1 7\nfine 5\npress lblfine(5) 2 1\nget lblfine(5) backcolor\nfine 5\n"),
              lines({"4", MarkBack, "4"}));
}

TEST_F(Press, ParametersBetweenTheFlagBlocksAreOrdinary) {
    put(412, "0");
    put(417, "0");
    EXPECT_EQ(run("press lblfine(412) 2 0\nget lblfine(412) backcolor\nvar CurrentParam\n"
                  "press lblfine(417) 1 0\nfine 417\n"),
              lines({MarkBack, "412", "1"}));
}

TEST_F(Press, AnyButtonSwitchesAFlagAndLeavesTheCurrentParameter) {
    label(400).setBackColor(cx::FlagOn);
    p().CurrentParam = 7;
    EXPECT_EQ(run("down lblfine(400) 1 0 0 0\nget lblfine(400) backcolor\n"
                  "down lblfine(400) 2 0 0 0\nget lblfine(400) backcolor\n"
                  "down lblfine(400) 4 2 0 0\nget lblfine(400) backcolor\nvar CurrentParam\n"),
              lines({Off, On, Off, "7"}));
}

TEST_F(Press, NeighbourFlagPressBringsChkOrxAInLineWithTheCentreFlag) {
    label(53).setBackColor(cx::FlagOn);
    label(58).setBackColor(cx::FlagOn);
    p().f1.chkOrxA->setValue(0);
    label(58).setBackColor(cx::FlagOn); // centre flag on with the box unticked
    EXPECT_EQ(run("down lblfine(53) 1 0 0 0\nget lblfine(53) backcolor\nget chkOrxA value\nget lblfine(58) backcolor\n"),
              lines({Off, "1", On}));
    EXPECT_EQ(run("down lblfine(58) 1 0 0 0\nget lblfine(58) backcolor\nget chkOrxA value\n"
                  "down lblfine(58) 2 0 0 0\nget lblfine(58) backcolor\nget chkOrxA value\n"),
              lines({Off, "0", On, "1"}));
}

TEST_F(Press, FlagWithAnotherColourDoesNotReact) {
    label(53).setBackColor(0x0);
    label(58).setBackColor(0xFF);
    p().f1.chkOrxA->setValue(1);
    label(58).setBackColor(0xFF);
    label(420).setBackColor(0xC0C0C0);
    EXPECT_EQ(run("press lblfine(53) 1 0\nget lblfine(53) backcolor\nget lblfine(58) backcolor\nget chkOrxA value\n"
                  "press lblfine(420) 2 0\nget lblfine(420) backcolor\n"),
              lines({"0", "255", "1", num(0xC0C0C0)}));
}

TEST_F(Press, ClickAndDoubleClickOnAFlagSwitchItOnceAndSelectIt) {
    label(55).setBackColor(cx::FlagOn);
    focusElsewhere();
    EXPECT_EQ(run("press lblfine(55) 1 0\nget lblfine(55) backcolor\nvar CurrentParam\nfocus\n"),
              lines({Off, "55", "Form1.cmdStart"}));
    p().CurrentParam = 3;
    EXPECT_EQ(run("dpress lblfine(55) 1 0\nget lblfine(55) backcolor\nvar CurrentParam\n"), lines({On, "55"}));
}

// The block that a press sets stops only the click of that same press.
TEST_F(Press, TheClickBlockStopsOnlyTheClickOfItsOwnPress) {
    put(5, "10");
    // the right press's own click is stopped, and that click lifts the block
    EXPECT_EQ(run("press lblfine(5) 2 0\nfine 5\nvar FineClickBlocked\n"), lines({"10", "False"}));
    // so steps from code and clicks on other labels afterwards all act
    EXPECT_EQ(run("call lblFine_Click 5\nfine 5\nvar CurrentParam\n"), lines({"11", "5"}));
    EXPECT_EQ(run("press lblfine(157) 1 0\nget lblfine(157) backstyle\nvar CurrentParam\n"), lines({"1", "157"}));
    // a press released outside its label leaves no block for the next press
    put(6, "0");
    EXPECT_EQ(run("down lblfine(6) 2 0 0 0\nvar FineClickBlocked\npress lblfine(158) 1 0\nget lblfine(158) backstyle\n"
                  "var CurrentParam\n"),
              lines({"True", "1", "158"}));
    // and code is never refused, even while a press's block is pending
    EXPECT_EQ(run("down lblfine(6) 2 0 0 0\ncall lblFine_Click 6\nfine 6\ncall lblFine_Click 155\n"
                  "get lblfine(155) backstyle\n"),
              lines({"1", "1"}));
}

// The click that a press blocked does nothing at all: no step, no centre-flag
// pre-step, no box, no focus; the press alone made the label current.
TEST_F(Press, ABlockedClickChangesNothing) {
    for (cx::Colour before : {cx::FineNormalBack, cx::FineMarkBack}) {
        bool marked = before == cx::FineMarkBack;
        SCOPED_TRACE(marked ? "left press on a marked label" : "right press");
        put(83, "7");
        colours(83, before, marked ? 0x0 : cx::FineNormalFore);
        p().f1.chkOrxA->setValue(0);
        label(58).setBackColor(cx::FlagOff);
        p().CurrentParam = 4;
        focusElsewhere();
        EXPECT_EQ(run(std::string("press lblfine(83) ") + (marked ? "1" : "2") +
                      " 0\nget lblfine(83) caption\nfine 83\nget lblfine(58) backcolor\nget chkOrxA value\nfocus\n"
                      "var CurrentParam\n"),
                  lines({"7", "7", Off, "0", "Form1", "83"}));
    }
}

TEST_F(Press, APressOnASwatchDoesNothingAndItsClickSelects) {
    run("call lblFine_Click 155\n");
    p().CurrentParam = 7;
    const std::string state = "get lblfine(157) backstyle\nget lblfine(155) backstyle\nget Form2 fillcolor\nvar CurrentParam\n";
    EXPECT_EQ(run("down lblfine(157) 1 0 0 0\n" + state), lines({"0", "1", num(p().DrawColour[0]), "7"}));
    EXPECT_EQ(run("click lblfine(157)\n" + state), lines({"1", "0", num(p().DrawColour[2]), "157"}));
}

TEST_F(Press, DoubleClickOnAMarkedLabelUnmarksAndStepsTwoDown) {
    put(5, "10");
    colours(5, cx::FineMarkBack, 0x0);
    EXPECT_EQ(run("dpress lblfine(5) 1 0\nget lblfine(5) caption\nfine 5\nget lblfine(5) backcolor\nvar CurrentParam\n"
                  "var FineClickBlocked\n"),
              lines({"8", "8", NormalBack, "5", "False"}));
}

TEST_F(Press, AStepErrorIsShownAndTheProgramGoesOn) {
    put(5, "3");
    p().Fine[5] = 3;
    label(5).setCaption("");
    p().CurrentParam = 9;
    focusElsewhere();
    EXPECT_EQ(run("call lblFine_Click 5\nmessages\nget lblfine(5) caption\nfine 5\nvar CurrentParam\nfocus\n"),
              lines({"Type mismatch", "", "3", "9", "Form1"}));
    // a result outside the 32-bit range changes neither caption nor number
    label(5).setCaption("-3000000000");
    EXPECT_EQ(run("press lblfine(5) 1 0\nmessages\nget lblfine(5) caption\nfine 5\n"),
              lines({"Overflow", "-3000000000", "3"}));
    put(6, "1");
    EXPECT_EQ(run("press lblfine(6) 1 0\nfine 6\nmessages\n"), lines({"2", "(none)"}));
}

} // namespace
