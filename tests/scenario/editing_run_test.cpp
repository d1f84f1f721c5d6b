// Editing while a picture is running: the steps, marks and flag switches act
// inside the run's yield and the run goes on; only a new canvas size stops
// it. And the restart option of the step keys after a run that left Idle
// False.
#include <vector>

#include "engine/engine.h"
#include "engine/run_state.h"
#include "tests/scenario/editing_fixture.h"

namespace {

using namespace edtest;

// A started program whose runs record, for every finished generation, the
// value of one watched parameter as the engine finds it.
class EditingRun : public EditingScenario {
protected:
    int watch = 5;
    std::vector<int32_t> seen;

    void SetUp() override {
        EditingScenario::SetUp();
        p().onGenerationEnd = [this](cx::Program& q, const cx::RunState&) { seen.push_back(q.Fine[watch]); };
    }
};

// A run stopped by the Start button in the yield before the sixth
// generation; `gesture` comes in the yield before the third.
const std::string kRunWith = "at 3 var Idle\nat 6 click cmdStart\nclick cmdStart\nvar Idle\nmessages\n";

TEST_F(EditingRun, StepsDuringARunActFromTheNextGenerationAndTheRunGoesOn) {
    struct Case {
        const char* gesture;
        int index;
        const char* before;
        int32_t after;
    };
    const Case cases[] = {
        {"press lblfine(5) 1 0", 5, "10", 11},   // a click: one up
        {"dpress lblfine(5) 1 0", 5, "10", 9},   // a double click: one down
        {"dblclick lblfine(5)", 5, "10", 8},     // the double-click event alone
        {"press lblfine(295) 1 0", 295, "2", 3}, // the scan step, read live
        {"keypress z", 5, "10", 9},              // the step keys, option off
        {"keypress x", 5, "-99", -98},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gesture);
        watch = c.index;
        put(c.index, c.before);
        p().CurrentParam = c.index;
        seen.clear();
        int32_t old = p().Fine[c.index];
        EXPECT_EQ(run(std::string("at 3 ") + c.gesture + "\n" + kRunWith), lines({"False", "True", "(none)"}));
        EXPECT_EQ(seen, (std::vector<int32_t>{old, old, c.after, c.after, c.after}));
        EXPECT_EQ(p().f1.lblfine[c.index].caption(), num(c.after));
    }
}

TEST_F(EditingRun, MarksAndFlagSwitchesDuringARunActAtOnce) {
    put(6, "3");
    label(400).setBackColor(cx::FlagOn);
    label(58).setBackColor(cx::FlagOff);
    p().f1.chkOrxA->setValue(0);
    // a mark, a flag switched by a press whose click makes it current, and a
    // middle press on the centre flag that its box follows
    EXPECT_EQ(run("at 2 press lblfine(6) 2 0\nat 2 get lblfine(6) backcolor\n"
                  "at 3 press lblfine(400) 1 0\nat 3 get lblfine(400) backcolor\n"
                  "at 4 press lblfine(58) 4 0\nat 4 get chkOrxA value\n"
                  "at 5 var Idle\nat 6 click cmdStart\nclick cmdStart\nfine 6\nvar CurrentParam\n"),
              lines({MarkBack, Off, "1", "False", "3", "400"}));
    EXPECT_EQ(seen.size(), 5u);
}

TEST_F(EditingRun, AStepErrorDuringARunIsShownAndTheRunGoesOn) {
    label(14).setCaption("?"); // a caption that Start does not read
    EXPECT_EQ(run("at 3 press lblfine(14) 1 0\n" + kRunWith), lines({"False", "True", "Type mismatch"}));
    EXPECT_EQ(seen.size(), 5u);
}

TEST_F(EditingRun, TheRestartOptionFlipsDuringARunWithoutStoppingIt) {
    EXPECT_EQ(run("at 2 keydown 88 4\nat 3 var SpeedKeysRestart\nat 4 keydown 90 4\nat 5 var SpeedKeysRestart\n"
                  "at 5 var Idle\nat 6 click cmdStart\nclick cmdStart\n"),
              lines({"True", "False", "False"}));
    EXPECT_EQ(seen.size(), 5u);
}

// Only a step that gives the canvas window a new size ends the run, through
// the window's resize handling.
TEST(EditingRunCanvasSize, AStepOf331StopsTheRunOnlyWhenTheCanvasSizeChanges) {
    struct Case {
        const char* gesture;
        const char* before;
        const char* after;
        size_t generations; // 2: stopped in the yield of the step
    };
    const Case cases[] = {
        {"press lblfine(331) 1 0", "1", "2", 2},
        {"dpress lblfine(331) 1 0", "2", "1", 2}, // the click sizes for 3
        {"keypress x", "1", "2", 2},
        {"press lblfine(331) 1 0", "-5", "-4", 5},
        {"dblclick lblfine(331)", "2", "3", 5},
        {"keypress z", "1", "3", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gesture) + " from " + c.before);
        cx::DriverOptions opts;
        opts.maxYields = 50;
        cx::Driver d(opts);
        d.run("load\n");
        cx::Program& p = d.program();
        size_t gens = 0;
        p.onGenerationEnd = [&gens](cx::Program&, const cx::RunState&) { ++gens; };
        p.f1.lblfine[331].setCaption(c.before);
        p.Fine[331] = cx::captionToFine(c.before);
        p.CurrentParam = 331;
        std::string stop = c.generations == 2 ? "" : "at 6 click cmdStart\n";
        EXPECT_EQ(d.run(std::string("at 3 ") + c.gesture + "\n" + stop +
                        "click cmdStart\nfine 331\nvar Idle\nget cmdStart caption\nmessages\n"),
                  lines({c.after, "True", "Start", "(none)"}));
        EXPECT_EQ(gens, c.generations);
    }
}

// With the restart option on, after a run that ended with Idle left False
// (at the generation limit, or by an error once the set-up had cleared it),
// the first key only sets Idle and the second steps and starts a run.
TEST_F(EditingRun, RestartOptionAfterARunThatLeftIdleFalse) {
    for (bool byError : {false, true}) {
        SCOPED_TRACE(byError ? "error exit" : "generation limit");
        if (byError) p().setFine(308, 0); // fails in the snapshot
        else p().RunFirstGen = cx::GenLimit - 1;
        run("click cmdStart\n");
        if (byError) p().setFine(308, 1);
        put(5, "10");
        p().CurrentParam = 5;
        if (!p().SpeedKeysRestart) run("keydown 88 4\n");
        ASSERT_EQ(run("messages\nvar Idle\n"), lines({byError ? "Division by zero" : "(none)", "False"}));
        seen.clear();
        EXPECT_EQ(run("keypress x\nvar Idle\nfine 5\nyields\n"), lines({"True", "10", "0"}));
        EXPECT_EQ(run("at 1 var Idle\nat 3 click cmdStart\nkeypress x\nfine 5\nvar Idle\nmessages\n"),
                  lines({"False", "11", "True", "(none)"}));
        EXPECT_EQ(seen, (std::vector<int32_t>{11, 11}));
    }
}

} // namespace
