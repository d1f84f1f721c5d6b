// The main window's small commands: pacing, the MIDI option boxes and the
// seeding commands, through the driver.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/commands.h"
#include "tests/driver/driver.h"

using namespace cx;

namespace {

// Checks the main window's pacing, MIDI option and seeding commands by running text scripts
// through a Driver and comparing what they print. Each test starts from a loaded program with fine
// parameters 333 and 332 set to 0. In a script, a line prefixed "at N" runs at the Nth yield of a
// run, a click on cmdStart starts or stops a run, and "yields" prints how many yields the last run
// reached.
class Commands : public ::testing::Test {
protected:
    // d is declared before p, so the driver is built before p binds to its program.
    Commands() : p(d.program()) {}
    void SetUp() override {
        d.run("load\n");
        p.setFine(333, 0); // no busy-wait of its own
        p.setFine(332, 0); // the smallest factor
    }
    std::string run(const std::string& s) { return d.run(s); }
    // One value in all six lets a check see whether a command drew any of them anew.
    void setNumbers(int32_t v) {
        p.SemiStep1 = p.SemiStep2 = p.SemiStep3 = v;
        p.SemiShift1 = p.SemiShift2 = p.SemiShift3 = v;
    }
    // Only the caption is set: the semi tests expect the step range to follow this text, e.g. "9"
    // gives steps up to 23.
    void fine21(const std::string& caption) { p.f1.lblfine[21].setCaption(caption); }
    std::string numbers() { return run("var SemiStep1\nvar SemiStep2\nvar SemiStep3\nvar SemiShift1\nvar SemiShift2\nvar SemiShift3\n"); }
    Driver d;
    Program& p;
};

} // namespace

// Each "," adds 50 and each "." takes 50 away, as the idle test shows, so 3 × 50 − 50 = 100 at
// yield 5.
TEST_F(Commands, PacingDuringARunAndAfterIt) {
    // three "," and one "." while the picture runs: 100 extra steps, the run
    // goes on to its stop at the sixth yield, and its end clears them
    EXPECT_EQ(run("at 1 call SpeedMinusNew\nat 2 call SpeedMinusNew\nat 3 call SpeedMinusNew\nat 4 call SpeedPlusNew\n"
                  "at 5 var SpeedExtra\nat 6 click cmdStart\nclick cmdStart\nyields\nvar SpeedExtra\n"),
              "100\n6\n0\n");
}

// Trace: "." at 0 stays 0; two "," give 100 and a "." 50; two more "." give 0.
TEST_F(Commands, PacingWhileIdle) {
    // "." never goes below 0; "," while idle raises the wait of the next run
    EXPECT_EQ(run("call SpeedPlusNew\nvar SpeedExtra\ncall SpeedMinusNew\ncall SpeedMinusNew\ncall SpeedPlusNew\n"
                  "var SpeedExtra\ncall SpeedPlusNew\ncall SpeedPlusNew\nvar SpeedExtra\n"),
              "0\n50\n0\n");
    // From 20 a "." gives 0, not −30.
    p.SpeedExtra = 20;
    EXPECT_EQ(run("call SpeedPlusNew\nvar SpeedExtra\n"), "0\n");
}

// The cases share one program and run in order, so each row is the state after all earlier
// actions, not after its own action alone.
TEST_F(Commands, MidiOptionFlagsFollowTheirBoxes) {
    struct Case {
        const char* action;
        const char* plus;
        const char* inv;
    };
    const Case cases[] = {
        {"click chkMidiPlus", "True", "False"}, {"click chkMidiInv", "True", "True"},
        {"set chkMidiPlus 2", "False", "True"}, // grey is not ticked
        {"set chkMidiInv 2", "False", "False"},  {"set chkMidiInv 1", "False", "True"},
        {"click chkMidiInv", "False", "False"},  {"set chkMidiPlus 1", "True", "False"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run(std::string(c.action) + "\nvar MidiPlus\nvar MidiInv\n"), std::string(c.plus) + "\n" + c.inv + "\n")
            << c.action;
}

TEST_F(Commands, MidiOptionsChangeDuringARunWithoutStoppingIt) {
    EXPECT_EQ(run("at 1 click chkMidiPlus\nat 2 var MidiPlus\nat 3 click chkMidiPlus\nat 4 var MidiPlus\n"
                  "at 5 click cmdStart\nclick cmdStart\nyields\n"),
              "True\nFalse\n5\n");
}

TEST_F(Commands, SemiDuringARunOnlyStopsIt) {
    setNumbers(500); // outside every draw, and the run seeds with them
    // Each way of seeding is fired at the first yield of a run; the printed 1 shows the run ended
    // there.
    for (const char* stop : {"at 1 click lblSemi", "at 1 call lblSemi_Click", "at 1 call AllSeedDummy"}) {
        // Reset each round, so the checks after the run show that none of these three was drawn,
        // as AllSeedDummy does when idle.
        p.setFine(21, 3);
        p.setFine(29, 4);
        p.CurrentParam = 7;
        EXPECT_EQ(run(std::string(stop) + "\nclick cmdStart\nyields\nvar Idle\nget cmdStart caption\n"), "1\nTrue\nStart\n")
            << stop;
        EXPECT_EQ(numbers(), "500\n500\n500\n500\n500\n500\n") << stop;
        EXPECT_EQ(run("fine 21\nfine 29\nvar CurrentParam\n"), "3\n4\n7\n") << stop;
    }
}

TEST_F(Commands, SemiDrawsNumbersAndStartsARun) {
    for (const char* cmd : {"press lblSemi 1 0", "call lblSemi_Click"}) {
        fine21("9"); // steps within 1..214 \ 9 = 23
        setNumbers(0);
        EXPECT_EQ(run(std::string("at 1 click cmdStart\n") + cmd + "\nyields\nget cmdStart caption\n"), "1\nStart\n") << cmd;
        // 214 / 9 is 23 in integer division, the top of the step range.
        for (int32_t s : {p.SemiStep1, p.SemiStep2, p.SemiStep3}) EXPECT_TRUE(s >= 1 && s <= 23) << cmd << " step " << s;
        for (int32_t s : {p.SemiShift1, p.SemiShift2, p.SemiShift3}) EXPECT_TRUE(s >= 1 && s <= 10) << cmd << " shift " << s;
    }
}

TEST_F(Commands, SemiWithAZeroDivisorShowsTheErrorAndStartsNoRun) {
    fine21("0");
    setNumbers(5);
    EXPECT_EQ(run("click lblSemi\nyields\nmessages\nvar Idle\nget cmdStart caption\n"), "0\nDivision by zero\nTrue\nStart\n");
    EXPECT_EQ(numbers(), "5\n5\n5\n5\n5\n5\n");
}

TEST_F(Commands, AllSeedDrawsDivisorPatternAndNumbers) {
    std::set<int32_t> divisors, patterns;
    for (int i = 0; i < 60; ++i) {
        setNumbers(0);
        EXPECT_EQ(run("at 1 click cmdStart\ncall AllSeedDummy\nyields\n"), "1\n");
        const int32_t a = p.Fine[21];
        // ASSERT, not EXPECT: a is the divisor below, so an out-of-range value ends the test
        // before 214 / a is computed.
        ASSERT_TRUE(a >= 1 && a <= 9) << a;
        EXPECT_EQ(p.f1.lblfine[21].caption(), std::to_string(a));
        EXPECT_TRUE(p.Fine[29] >= 1 && p.Fine[29] <= 10) << p.Fine[29];
        EXPECT_EQ(p.CurrentParam, 29);
        // the numbers are drawn with the new divisor
        for (int32_t s : {p.SemiStep1, p.SemiStep2, p.SemiStep3}) EXPECT_TRUE(s >= 1 && s <= 214 / a) << a << ": " << s;
        divisors.insert(a);
        patterns.insert(p.Fine[29]);
    }
    // Over sixty rounds every divisor 1..9 and every pattern 1..10 is expected to turn up.
    EXPECT_EQ(divisors.size(), 9u);
    EXPECT_EQ(patterns.size(), 10u);
}
