// The keys "z" and "x" on the current parameter, and their restart option.
#include "tests/scenario/editing_fixture.h"

namespace {

using namespace edtest;
using StepKeys = EditingScenario;

TEST_F(StepKeys, StepTheCurrentParameterWithoutARun) {
    put(5, "10");
    EXPECT_EQ(run("down lblfine(5) 4 0 0 0\nkeypress x\nget lblfine(5) caption\nfine 5\nvar Idle\n"
                  "keypress z\nkeypress z\nfine 5\nvar CurrentParam\n"),
              lines({"11", "11", "True", "9", "5"}));
    // the upper-case characters are other keys
    EXPECT_EQ(run("keypress X\nkeypress Z\nat 1 click cmdStart\nkey 90 1\nkey 88 1\nfine 5\n"), lines({"9"}));
    // the key step wraps like any other step
    put(16, "1");
    EXPECT_EQ(run("call lblFine_Click 16\nkeypress x\nfine 16\nkeypress z\nfine 16\n"), lines({"1", "2"}));
}

// After start-up the current parameter is the first pen swatch: "x" selects
// it again and "z" changes nothing; neither starts a run.
TEST_F(StepKeys, RightAfterStartUpTheKeysKeepTheFirstSwatch) {
    std::string state = "var CurrentParam\n";
    for (int k = 155; k <= 164; ++k) state += "get lblfine(" + num(k) + ") backstyle\n";
    state += "get Form2 fillcolor\nget Form2 forecolor\ntable Fine\n";
    const std::string before = run(state);
    EXPECT_EQ(before.substr(0, 8), "155\n1\n0\n");
    EXPECT_EQ(run("keypress x\nyields\n" + state), "0\n" + before);
    EXPECT_EQ(run("keypress z\nyields\n" + state), "0\n" + before);
}

TEST_F(StepKeys, ACharacterLiftsAPendingClickBlockAndXStillSteps) {
    put(5, "10");
    // a right press whose click never came: marked, current and blocked
    EXPECT_EQ(run("down lblfine(5) 2 0 0 0\nvar FineClickBlocked\nkeypress x\nfine 5\nvar FineClickBlocked\n"),
              lines({"True", "11", "False"}));
    EXPECT_EQ(run("down lblfine(5) 2 0 0 0\nkeypress q\nvar FineClickBlocked\n"), lines({"False"}));
}

TEST_F(StepKeys, FlagsAndSwatchesAsTheCurrentParameter) {
    label(53).setBackColor(cx::FlagOn);
    EXPECT_EQ(run("call lblFine_Click 53\nkeypress x\nkeypress z\nget lblfine(53) backcolor\nvar CurrentParam\n"),
              lines({On, "53"}));
    // "x" selects the current swatch again; "z" leaves the pen alone
    run("call lblFine_Click 158\n");
    label(158).setBackStyle(0);
    p().canvas().setForeColor(0x0);
    EXPECT_EQ(run("keypress x\nget lblfine(158) backstyle\nget Form2 forecolor\nvar CurrentParam\n"),
              lines({"1", num(p().DrawColour[3]), "158"}));
    run("call lblFine_Click 155\n");
    EXPECT_EQ(run("keypress z\nget lblfine(155) backstyle\nget Form2 forecolor\nvar CurrentParam\n"
                  "keypress x\nget lblfine(155) backstyle\nget Form2 forecolor\n"),
              lines({"1", num(p().DrawColour[0]), "155", "1", num(p().DrawColour[0])}));
}

TEST_F(StepKeys, AltXAndAltZFlipTheRestartOption) {
    EXPECT_EQ(run("var SpeedKeysRestart\nkeydown 88 4\nvar SpeedKeysRestart\nkeydown 90 4\nvar SpeedKeysRestart\n"
                  "keydown 90 4\nvar SpeedKeysRestart\nkeydown 90 4\nvar SpeedKeysRestart\n"),
              lines({"False", "True", "False", "True", "False"}));
    // only with Alt alone
    EXPECT_EQ(run("keydown 88 5\nkeydown 88 6\nkeydown 90 0\nat 1 click cmdStart\nkeydown 88 2\nvar SpeedKeysRestart\n"), lines({"False"}));
    // the key-code table notes the shift state of every key first
    EXPECT_EQ(run("keydown 65 3\nvar LastShift\nkeydown 88 4\nvar LastShift\n"), lines({"3", "4"}));
}

TEST_F(StepKeys, WithTheOptionOffAKeyDuringARunStepsAndLeavesTheRunGoing) {
    put(5, "10");
    run("down lblfine(5) 4 0 0 0\n");
    p().Idle = false; // a run is going
    EXPECT_EQ(run("keypress z\nfine 5\nvar Idle\nkeypress x\nkeypress x\nfine 5\nvar Idle\n"),
              lines({"9", "False", "11", "False"}));
}

TEST_F(StepKeys, WithTheOptionOnAKeyWhileIdleIsFalseOnlySetsIt) {
    put(5, "10");
    run("down lblfine(5) 2 0 0 0\nkeydown 88 4\n");
    p().Idle = false; // a run is going, or one ended with Idle left False
    // the first key only sets Idle: no step, and the block stays as it was
    EXPECT_EQ(run("call SpeedPlus\nvar Idle\nfine 5\nvar FineClickBlocked\n"), lines({"True", "10", "True"}));
    p().Idle = false;
    EXPECT_EQ(run("keypress z\nvar Idle\nfine 5\n"), lines({"True", "10"}));
    // the next one steps, then starts a run (stopped at its first yield)
    EXPECT_EQ(run("at 1 click cmdStart\nkeypress z\nfine 5\nvar CurrentParam\nvar Idle\n"), lines({"9", "5", "True"}));
}

// The restart path through the real run: the key steps, the run starts, and
// a key typed inside the run only stops it.
TEST(StepKeysRestart, StepsThenRunsAndAKeyInsideTheRunOnlyStopsIt) {
    cx::DriverOptions opts;
    opts.maxYields = 1000;
    cx::Driver d(opts);
    d.run("load\n");
    ASSERT_EQ(d.run("at 1 echo running\nat 1 click cmdStart\ncall cmdStart_Click\n"), "running\n");
    cx::Program& p = d.program();
    p.f1.lblfine[5].setCaption("10");
    p.Fine[5] = 10;
    d.run("down lblfine(5) 4 0 0 0\nkeydown 90 4\n");
    EXPECT_EQ(d.run("at 1 var Idle\nat 2 keypress z\nkeypress z\nvar Idle\nfine 5\n"), lines({"False", "True", "9"}));
    EXPECT_EQ(d.run("at 1 keypress x\nkeypress x\nfine 5\nvar Idle\n"), lines({"10", "True"}));
    // a step that fails starts no run
    p.f1.lblfine[5].setCaption("");
    EXPECT_EQ(d.run("at 1 echo running\nat 1 click cmdStart\nkeypress x\nmessages\n"), lines({"Type mismatch"}));
}

} // namespace
