// The keys' own actions and their edge cases: colour keys, the centre-cell
// flag, the moduli of Shift+Ctrl+R, the click block, and one stroke reaching
// both tables.
#include <gtest/gtest.h>

#include <string>

#include "tests/driver/driver.h"

namespace {

std::string num(long long v) { return std::to_string(v); }

// Each test gets its own driver, loaded in SetUp; p() exposes its program so a test can set fine
// values, flags and Idle directly. In keydown the second number is the shift state: 0 none, 1
// Shift, 2 Ctrl, 3 Shift and Ctrl.
class Keys : public ::testing::Test {
protected:
    cx::Driver d;
    void SetUp() override { d.run("load\n"); }
    cx::Program& p() { return d.program(); }
    std::string run(const std::string& s) { return d.run(s); }
};

// Six presses from a running state: none may start a run or end the running state, and each keeps
// ColMinOff equal to 1 minus chkColMin's value. With chkMF unticked, Fine 316 and 317 stay put and
// 132 becomes the current parameter; with chkMF ticked, 317 does.
TEST_F(Keys, ShiftGRecoloursARunningPictureAndKeepsColMinOffInStep) {
    for (int i = 0; i < 6; ++i) {
        p().setFine(316, 5);
        p().setFine(317, 6);
        p().Idle = false;
        EXPECT_EQ(run("keydown 71 1\nyields\n"), "0\n");
        EXPECT_FALSE(p().Idle);
        EXPECT_EQ(p().ColMinOff, 1 - p().f1.chkColMin->value());
        EXPECT_EQ(p().Fine[316], 5); // chkMF unticked
        EXPECT_EQ(p().Fine[317], 6);
        EXPECT_EQ(p().CurrentParam, 132);
    }
    p().f1.chkMF->setValue(1);
    run("keydown 71 1\n");
    EXPECT_EQ(p().CurrentParam, 317);
}

// Ctrl+G acts without stopping the run: Fine 132 becomes 2, palette entry 3 returns to 0xFFFF00,
// and chkColMin is unticked with ColMinOff set to 1.
TEST_F(Keys, CtrlGResetsTheColoursDuringARun) {
    p().setFine(132, 50);
    p().ArrayColour[3] = 1;
    p().f1.chkColMin->setValue(1);
    p().ColMinOff = 0;
    p().Idle = false;
    run("keydown 71 2\n");
    EXPECT_FALSE(p().Idle);
    EXPECT_EQ(p().Fine[132], 2);
    EXPECT_EQ(p().ArrayColour[3], 0xFFFF00);
    EXPECT_EQ(p().ColMinOff, 1);
    EXPECT_EQ(p().f1.chkColMin->value(), 0);
}

// From an unticked chkOrxA, the first Ctrl+X or Ctrl+Z turns label 58's flag on, ticks chkOrxA and
// starts one run; the next stroke turns both off again.
TEST_F(Keys, CtrlXAndCtrlZFlipTheCentreCellAndStartARun) {
    for (int code : {88, 90}) {
        p().f1.chkOrxA->setValue(0);
        EXPECT_EQ(run("get lblfine(58) backcolor\nat 1 click cmdStart\nkeydown " + num(code) +
                      " 2\nyields\nget lblfine(58) backcolor\nget chkOrxA value\n"),
                  num(cx::FlagOff) + "\n1\n" + num(cx::FlagOn) + "\n1\n");
        EXPECT_EQ(run("at 1 click cmdStart\nkeydown " + num(code) + " 2\nget lblfine(58) backcolor\nget chkOrxA value\n"),
                  num(cx::FlagOff) + "\n0\n");
    }
    // a second Ctrl+X during the run it started only stops it
    EXPECT_EQ(run("at 1 keydown 88 2\nkeydown 88 2\nyields\nget chkOrxA value\nvar Idle\n"), "1\n1\nTrue\n");
}

TEST_F(Keys, PauseAndF11SwitchTheCentreCellOn) {
    for (const char* k : {"19", "122"}) {
        p().f1.chkOrxA->setValue(0);
        run(std::string("at 1 click cmdStart\nkeydown ") + k + " 0\n");
        EXPECT_EQ(p().f1.lblfine[58].backColor(), cx::FlagOn) << k;
        EXPECT_EQ(p().f1.chkOrxA->value(), 1) << k;
    }
}

// During a run Shift+Ctrl+R still writes 9 into Fine 25 to 28 and 120 and into their captions, and
// it stops the run with chkBirth[3] left ticked.
TEST_F(Keys, ShiftCtrlRSetsTheModuliEvenDuringARun) {
    cx::MainWindow& w = p().f1;
    w.chkBirth[3].setValue(1);
    p().Idle = false;
    run("keydown 82 3\n");
    for (int n : {25, 26, 27, 28, 120}) EXPECT_EQ(run("fine " + num(n) + "\nget lblfine(" + num(n) + ") caption\n"), "9\n9\n");
    EXPECT_TRUE(p().Idle);
    EXPECT_EQ(w.chkBirth[3].value(), 1);
    // the life-rule reset only stopped the run; idle it resets the life rules
    EXPECT_EQ(run("keydown 82 3\nyields\n"), "0\n");
    EXPECT_EQ(w.chkBirth[3].value(), 0);
}

// Shift+Ctrl+A is a preset: during a run it writes Fine 60 (5 becomes 1) and stops the run.
// Shift+Ctrl+B during a run only stops it; pressed again while idle, it writes Fine 301.
TEST_F(Keys, ShiftCtrlPresetKeysDuringARun) {
    p().setFine(60, 5);
    p().setFine(301, 5);
    p().Idle = false;
    run("keydown 65 3\n");
    EXPECT_EQ(p().Fine[60], 1); // applied, and the run stops
    EXPECT_TRUE(p().Idle);
    p().Idle = false;
    run("keydown 66 3\n");
    EXPECT_EQ(p().Fine[301], 5); // only stops
    EXPECT_TRUE(p().Idle);
    run("keydown 66 3\n");
    EXPECT_EQ(p().Fine[301], 1);
}

TEST_F(Keys, ShiftCtrlIShowsAndHidesTheWeightsFrame) {
    EXPECT_EQ(run("get Check1 value\nget Frame7 visible\nkeydown 73 3\nget Frame7 visible\nkeydown 73 3\n"
                  "get Frame7 visible\nget Check1 value\n"),
              "0\nFalse\nTrue\nFalse\n0\n");
}

// Only the captions read 0; Fine 74 and 187 keep 3 and 4, and no run starts.
TEST_F(Keys, ShiftF11ShowsZeroInTheOrxWeightCaptionsOnly) {
    p().setFine(74, 3);
    p().setFine(187, 4);
    EXPECT_EQ(run("keydown 122 1\nyields\nget lblfine(74) caption\nget lblfine(187) caption\nfine 74\nfine 187\n"),
              "0\n0\n0\n3\n4\n");
}

TEST_F(Keys, ShiftDeleteRunsTheJunkPanelReset) {
    p().f1.chkJunkOn->setValue(1);
    run("keydown 46 1\n");
    EXPECT_EQ(p().Fine[282], 1000000000);
    EXPECT_EQ(p().Fine[240], 1);
    EXPECT_EQ(p().f1.chkJunkOn->value(), 0);
}

TEST_F(Keys, TheJunkSetKeysTickTheJunkSwitch) {
    p().setFine(210, 0);
    p().f1.chkJunkOn->setValue(0);
    // In order: one run started, chkJunkOn ticked, Fine 210 stepped from 0 to 1, and 263 as the
    // current parameter.
    EXPECT_EQ(run("at 1 click cmdStart\nkeydown 114 3\nyields\nget chkJunkOn value\nfine 210\nvar CurrentParam\n"),
              "1\n1\n1\n263\n");
}

TEST_F(Keys, StepKeysStepDespiteAPendingClickBlockWhichOnlyACharacterLifts) {
    // a right press whose click never came leaves the block set
    p().setFine(3, 0);
    run("down lblfine(5) 2 0 0 0\n");
    ASSERT_TRUE(p().FineClickBlocked);
    // F1 (no character): calls from code are never refused, and the block stays
    run("at 1 click cmdStart\nkeydown 112 0\n");
    // F1 is the Up step of Fine 3, which goes from 0 to 1 while the block is still set.
    EXPECT_EQ(p().Fine[3], 1);
    EXPECT_TRUE(p().FineClickBlocked);
    // a Ctrl+letter stroke without a case types a control character: it lifts the block
    run("key 66 2\n");
    EXPECT_FALSE(p().FineClickBlocked);
    // ">" steps 138 right after a right press
    p().setFine(138, 5);
    run("down lblfine(5) 2 0 0 0\nat 1 click cmdStart\nkeypress >\n");
    EXPECT_EQ(p().Fine[138], 6);
    EXPECT_EQ(p().CurrentParam, 138);
}

// The key command sends the whole stroke; its keydown half steps Fine 8 from 1 to 2 and starts the
// one run.
TEST_F(Keys, AWholeDigitStrokeStepsOnceAndStartsOneRun) {
    p().setFine(8, 1);
    EXPECT_EQ(run("at 1 click cmdStart\nkey 49 0\nyields\nfine 8\n"), "1\n2\n");
    // the digit's character has no case: the step alone ran
    EXPECT_EQ(p().CurrentParam, 8);
}

// Escape while running only stops the run: the canvas keeps its hash and Idle becomes True. Once
// idle, Escape clears the picture, so the white pixel takes the back colour.
TEST_F(Keys, EscapeClearsThePictureOnlyWhenIdle) {
    p().canvas().pset(3, 3, 0xFFFFFF);
    const std::string drawn = run("hash canvas\n");
    p().Idle = false;
    EXPECT_EQ(run("keypress 27\nhash canvas\nvar Idle\n"), drawn + "True\n");
    run("keypress 27\n");
    EXPECT_NE(run("hash canvas\n"), drawn);
    EXPECT_EQ(p().canvas().pixel(3, 3), p().canvas().backColor());
}

// Two commas bring SpeedExtra to 100, three full stops bring it to 0, and the running state
// survives all five keys.
TEST_F(Keys, CommaAndFullStopPaceARunningPicture) {
    p().Idle = false;
    EXPECT_EQ(run("keypress ,\nkeypress ,\nvar SpeedExtra\nkeypress .\nkeypress .\nkeypress .\nvar SpeedExtra\nvar Idle\n"),
              "100\n0\nFalse\n");
}

// During a run a small c only stops it: the caption of label 3 stays and nothing starts. When
// idle, it starts one run; a capital C then sets that caption to 0.
TEST_F(Keys, SmallCRandomisesTheWeightsAndCapitalCResetsThem) {
    p().Idle = false;
    const std::string before = run("get lblfine(3) caption\n");
    run("keypress c\n");
    EXPECT_TRUE(p().Idle);
    EXPECT_EQ(run("get lblfine(3) caption\nyields\n"), before + "0\n");
    EXPECT_EQ(run("at 1 click cmdStart\nkeypress c\nyields\n"), "1\n");
    run("keypress C\n");
    EXPECT_EQ(run("get lblfine(3) caption\n"), "0\n");
}

} // namespace
