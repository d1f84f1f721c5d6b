// Runs through the scenario driver with the rule phases: the MIDI voices,
// the cells a few generations leave, and the errors that end a run.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/unit/rules_engine_fixture.h"

using rulestest::neutralKernels;
using rulestest::neutralRules;
using rulestest::setParams;

namespace {

// A 20 x 20 canvas at Zoom 2 (lattice columns and rows 0, 2, .. 20: 121
// cells), every kernel and rule term off, and no seeding: the drawing switch
// is ticked over an empty drawing, so every cell starts at 0 and, with
// nothing written, stays 0 (a dead cell for the MIDI counters).
class RulesRunTest : public ::testing::Test {
protected:
    RulesRunTest() : d(cx::DriverOptions{"", 1, 20, 20}), p(d.program()) {}
    void SetUp() override {
        d.run("load\n");
        configure();
    }
    void configure() {
        setParams(p, {{295, 2}, {308, 1}, {309, 1}, {333, 0}, {62, 3}, {232, 1}, {233, 2}, {234, 3}, {235, 4}});
        neutralKernels(p);
        neutralRules(p);
        p.f1.chkSemiLoad->setValue(1);
    }
    std::string run(const std::string& script) { return d.run(script); }
    // The short messages of a Program Change and a Note-On, as `midi` shows them.
    std::string program(int channel, int instrumentIndex) const {
        return hex((p.MidiInstruments[instrumentIndex] << 8) | (0xC0 + channel - 1));
    }
    static std::string note(int channel, int note, int velocity) {
        return hex((velocity << 16) | (note << 8) | (0x8F + channel));
    }
    static std::string hex(int v) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%06X", v);
        return buf;
    }

    cx::Driver d;
    cx::Program& p;
};

// No cell is scanned (CanvasDivX -1), so the counters stay 0: at Gen 10
// voice A plays s = 10 (programme A(2), note 10 + 10 + 30, velocity 10) and
// voice B a = 0 (programme B(0), note 60, velocity 0).
TEST_F(RulesRunTest, VoicesFromTheirTimerTicks) {
    p.setFine(308, -1);
    const std::string timer2Before = run("get Timer2 interval\n");
    EXPECT_EQ(run("set chkMidi 1\nset chkMidiPlus 1\nat 11 tick Timer1\nat 11 tick Timer2\nrun 11\nmidi\n"
                  "get Timer1 interval\nget Timer2 interval\n"),
              program(2, 3) + " " + note(2, 50, 10) + " " + program(1, 1) + " " + note(1, 60, 0) + "\n" +
                  "150\n" + std::to_string(10 + 150) + "\n");
    // without chkMidiPlus only voice B, and Timer2 keeps its interval (one
    // that ticks: a timer with the interval 0 never does)
    run("set chkMidiPlus 0\n");
    ASSERT_EQ(timer2Before, "0\n");
    p.f1.Timer2->setInterval(700);
    EXPECT_EQ(run("at 4 tick Timer1\nat 4 tick Timer2\nrun 5\nmidi\nget Timer2 interval\nvar Timer2Tick\n"),
              program(1, 1) + " " + note(1, 60, 0) + "\n700\nTrue\n");
    // a grey chkMidiPlus counts as unticked
    EXPECT_EQ(run("set chkMidiPlus 2\nat 2 tick Timer2\nrun 2\nmidi\n"), "(none)\n");
    // chkMidi unticked: no port, no sound
    const int opens = d.midi().opens;
    EXPECT_EQ(run("set chkMidi 0\nset chkMidiPlus 1\nat 2 tick Timer1\nat 2 tick Timer2\nrun 2\nmidi\n"), "(none)\n");
    EXPECT_EQ(d.midi().opens, opens);
}

// 121 dead cells a generation. After Gen 0: MidiLive -121, MidiLive2 -121,
// MidiSpread -242; voice B: a = 121, programme B(121 Mod 8), note
// 121 Mod (242 Mod 7 + 15) + 60 = 67, velocity 121 Mod 23 = 6.
TEST_F(RulesRunTest, VoiceBFollowsTheDeadCells) {
    p.f1.Timer1->setInterval(150); // armed by an earlier run: the first generation's tick comes
    EXPECT_EQ(run("set chkMidi 1\nat 1 tick Timer1\nrun 1\nmidi\nget Timer1 interval\n"),
              program(1, 1) + " " + note(1, 67, 6) + "\n" + std::to_string(121 + 150) + "\n");
}

// However fast the generations are, voice B sounds once per interval of its
// timer: 121 dead cells a generation keep the interval at 121 + 150 ms, and
// 200 generations of 10 ms each are 2 s, which hold seven intervals.
TEST_F(RulesRunTest, VoiceBSoundsOncePerIntervalOfTime) {
    auto notesOfVoiceB = [&](const std::string& eachYield) {
        std::string script = "set chkMidi 1\n";
        for (int k = 1; k <= 200; ++k) script += "at " + std::to_string(k) + " " + eachYield + "\n";
        run(script + "run 200\n");
        int n = 0;
        for (uint32_t m : d.midi().take())
            if ((m & 0xFF) == 0x90) ++n;
        return n;
    };
    EXPECT_EQ(notesOfVoiceB("wait 10"), 2000 / 271);
    EXPECT_EQ(notesOfVoiceB("wait 0"), 0); // no time passes: no tick
}

// With chkMidiInv both voices take the running total. Gen 1 head: MidiLive
// = MidiLive2 = -121, MidiSpread -242: s = 122, programme A(2), note
// 122 Mod 12 + 122 Mod 17 + 30 = 35, velocity 122 Mod 23 = 7. Gen 1 tail:
// -242 each, MidiSpread -484: a = 242, programme B(2), note 242 Mod 16 + 60,
// velocity 242 Mod 25.
TEST_F(RulesRunTest, InvertedVoicesTakeTheRunningTotal) {
    EXPECT_EQ(run("set chkMidi 1\nset chkMidiPlus 1\nset chkMidiInv 1\nat 2 tick Timer1\nat 2 tick Timer2\nrun 2\n"
                  "midi\nget Timer1 interval\nget Timer2 interval\n"),
              program(2, 3) + " " + note(2, 35, 7) + " " + program(1, 1) + " " + note(1, 62, 17) + "\n" +
                  std::to_string(242 + 150) + "\n" + std::to_string(122 + 150) + "\n");
}

// The Simple test of the value 0 gives RuleVal 5 and the Main write
// |5 * 5| Mod 7 = 4; the next generation sees 4, which the Simple test
// does not admit, so RuleVal 0 writes 0 Mod 7. The cells between lattice
// cells are never written.
TEST_F(RulesRunTest, CellsAlternateThroughTheWriters) {
    setParams(p, {{346, 4}, {69, 7}});
    p.f1.chkSimple[0].setValue(1);
    p.f1.chkCell[0].setValue(0);
    p.f1.chkCell[5].setValue(0);
    const std::string cells = "cell CellNext 4 6\ncell CellNow 4 6\ncell CellNext 20 20\ncell CellNext 3 6\n";
    EXPECT_EQ(run("run 1\n" + cells), "4\n4\n4\n0\n");
    EXPECT_EQ(run("run 2\n" + cells), "0\n0\n0\n0\n");
    EXPECT_EQ(run("run 3\n" + cells), "4\n4\n4\n0\n");
}

// A run-time error in a rule phase ends the run through its error exit at
// the first cell that meets it.
TEST_F(RulesRunTest, ErrorsEndTheRun) {
    struct Case {
        const char* name;
        rulestest::Params params;
        std::function<void(cx::Program&)> boxes;
        const char* message;
    };
    auto none = [](cx::Program&) {};
    const Case cases[] = {
        {"FinalMod 0", {{10, 0}}, none, "Division by zero"},
        {"WeightCount beyond the weight row",
         {{117, 12}, {318, 11}, {0, 1}},
         [](cx::Program& q) { q.f1.chkWP->setValue(1); },
         "Subscript out of range"},
        {"mix index beyond the mix table",
         {{346, 13}, {26, 9}, {120, 20}},
         [](cx::Program& q) { q.f1.chkSimple[0].setValue(1), q.f1.chkBirth[5].setValue(1); },
         "Subscript out of range"},
        {"timer interval beyond 65535", {{62, 2000}}, [](cx::Program& q) { q.f1.chkMidi->setValue(1); },
         "Invalid procedure call or argument"},
    };
    for (const Case& c : cases) {
        configure();
        setParams(p, c.params);
        c.boxes(p);
        EXPECT_EQ(run("click cmdStart\nmessages\nget cmdStart caption\nvar Idle\nvar MidiPortOpen\n"),
                  std::string(c.message) + "\nStop\nFalse\nFalse\n")
            << c.name;
        run("click cmdStart\n"); // only sets Idle
    }
}

} // namespace
