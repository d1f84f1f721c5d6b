// The run through the scenario driver: start, stop, the generation limit,
// the seeding decision, the plane shift, the busy-wait and the error exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "tests/scenario/engine_fixture.h"

using cx::GenLimit;
using cxtest::EngineTest;

namespace {

const std::string kState = "get cmdStart caption\nget lblOn visible\nvar Idle\n";

} // namespace

TEST_F(EngineTest, StartRunsGenerationsUntilStop) {
    EXPECT_EQ(run("at 1 get cmdStart caption\nat 1 get lblOn visible\nat 1 var Idle\nat 1 focus\n"
                  "run 3\n" + kState + "messages\n"),
              "Stop\nTrue\nFalse\nForm1.cmdStart\n"
              "Start\nFalse\nTrue\n(none)\n");
    // the stop comes in the yield after the third generation, which was
    // completed
    EXPECT_EQ(gens, (std::vector<int32_t>{0, 1, 2}));
}

TEST_F(EngineTest, GuardedHandlerInsideTheYieldStops) {
    // a guarded menu command and the Start button itself, each delivered
    // inside the yield of a running generation
    for (const std::string stopper : {"click cmdStart", "click mnuReOpen", "click mnuOpenSave"}) {
        gens.clear();
        EXPECT_EQ(run("at 3 " + stopper + "\nclick cmdStart\n" + kState), "Start\nFalse\nTrue\n") << stopper;
        EXPECT_EQ(gens.size(), 2u) << stopper;
    }
    // the dialog did not open: the guarded command only stopped the run
    EXPECT_EQ(run("get Form3 visible\n"), "False\n");
}

TEST_F(EngineTest, GenerationLimitEndsWithIdleFalse) {
    p.RunFirstGen = GenLimit - 2;
    EXPECT_EQ(run("click cmdStart\n" + kState), "Start\nFalse\nFalse\n");
    EXPECT_EQ(gens, (std::vector<int32_t>{GenLimit - 2, GenLimit - 1, GenLimit}));
    // the first press only sets Idle, the second starts a run (from 0)
    gens.clear();
    EXPECT_EQ(run("click cmdStart\nvar Idle\n"), "True\n");
    EXPECT_TRUE(gens.empty());
    EXPECT_EQ(run("run 1\n" + kState), "Start\nFalse\nTrue\n");
    EXPECT_EQ(gens, (std::vector<int32_t>{0}));
}

TEST_F(EngineTest, QuitDuringRunLeavesAtOnceAndReleases) {
    p.f1.chkMidi->setValue(1);
    run("at 2 click mnuExit\nclick cmdStart\n");
    EXPECT_TRUE(p.quitRequested);
    EXPECT_EQ(gens.size(), 1u);
    EXPECT_EQ(d.midi().opens, 1);
    EXPECT_EQ(d.midi().closes, 1);
    EXPECT_EQ(run("get Timer1 enabled\nget Timer2 enabled\nvar MidiPortOpen\n"), "False\nFalse\nFalse\n");
}

// The seeding decision by chkSemiLoad, chkXoff and chkXC.
TEST_F(EngineTest, SeedingDecisionTruthTable) {
    struct Case {
        int semiLoad, xoff, xc;
        bool seeded;
    };
    const Case cases[] = {
        {0, 0, 0, true},  {0, 1, 1, true},  {0, 2, 2, true},  {1, 0, 0, false}, {1, 1, 0, true},
        {1, 0, 1, true},  {1, 1, 1, true},  {1, 2, 0, false}, {1, 0, 2, false}, {1, 1, 2, false},
        {2, 0, 0, false}, {2, 1, 0, false}, {2, 0, 1, false},
    };
    // the worked example's pattern: (0, 1) becomes 1
    p.setFine(295, 1);
    p.setFine(29, 7);
    p.SemiStep1 = 2, p.SemiStep2 = 3, p.SemiStep3 = 5;
    p.SemiShift1 = p.SemiShift2 = p.SemiShift3 = 1;
    for (const Case& c : cases) {
        p.f1.chkSemiLoad->setValue(static_cast<int16_t>(c.semiLoad));
        p.f1.chkXoff->setValue(static_cast<int16_t>(c.xoff));
        p.f1.chkXC->setValue(static_cast<int16_t>(c.xc));
        // no generation runs, so CellNow is what the set-up left
        EXPECT_EQ(run("run 0\ncell CellNow 0 1\ncell CellNow 6 6\n"), c.seeded ? "1\n5\n" : "0\n0\n")
            << c.semiLoad << " " << c.xoff << " " << c.xc;
    }
}

TEST_F(EngineTest, StartRecreatesPlanesAndKeepsTheDrawing) {
    p.CellNext.set(3, 3, 9);
    p.CellRegion.set(3, 3, 9);
    p.DrawGrid.set(3, 3, 7);
    p.DrawGrid.set(300, 3, 7);
    // the canvas shrinks during a run, which only stops it; DrawGrid
    // follows at the next Start
    p.Idle = false;
    run("resize Form2 200 100\n");
    ASSERT_TRUE(p.Idle);
    run("run 0\n");
    EXPECT_EQ(run("bounds CellNow\nbounds DrawGrid\ncell CellNext 3 3\ncell CellRegion 3 3\ncell DrawGrid 3 3\n"),
              "-180 380 -180 280\n-180 380 -180 280\n0\n0\n7\n");
}

TEST_F(EngineTest, StartShowsTheCanvasAndResetsTheSaveButtons) {
    p.f3.Command1->setCaption("Saved As");
    p.f3.Command3->setCaption("Saved");
    run("state Form1 minimized\n");
    ASSERT_EQ(run("get Form2 visible\n"), "False\n");
    EXPECT_EQ(run("run 0\nget Form2 visible\nget Command1 caption\nget Command3 caption\nget Command4 caption\n"),
              "True\nSave As\nSave\nSave Pict\n");
}

TEST_F(EngineTest, MidiOpenedOnlyWithChkMidiAndClosedOnce) {
    run("run 2\n");
    EXPECT_EQ(d.midi().opens, 0);
    EXPECT_EQ(d.midi().closes, 0); // the close at the end has nothing to close
    // ticked or grey: any value but 0 opens the port for the run
    for (int midi : {1, 2}) {
        p.f1.chkMidi->setValue(static_cast<int16_t>(midi));
        EXPECT_EQ(run("at 1 get Timer1 enabled\nat 1 get Timer2 enabled\nat 1 var MidiPortOpen\nrun 2\n"
                      "get Timer1 enabled\nget Timer2 enabled\nvar MidiPortOpen\n"),
                  "True\nTrue\nTrue\nFalse\nFalse\nFalse\n")
            << midi;
        EXPECT_EQ(d.midi().opens, midi);
        EXPECT_EQ(d.midi().closes, midi);
    }
}

// A tick raises its timer's flag; only a timer that is enabled with an
// interval above 0 ticks.
TEST_F(EngineTest, TimersTickOnlyWhileEnabledWithAnInterval) {
    struct Case {
        bool enabled;
        int interval;
        const char* flag;
    };
    for (const Case& c : {Case{false, 100, "False\n"}, Case{true, 0, "False\n"}, Case{true, 100, "True\n"}}) {
        p.Timer1Tick = p.Timer2Tick = false;
        for (cx::Timer* t : {p.f1.Timer1, p.f1.Timer2}) {
            t->setEnabled(c.enabled);
            t->setInterval(c.interval);
        }
        EXPECT_EQ(run("tick Timer1\nvar Timer1Tick\nvar Timer2Tick\ntick Timer2\nvar Timer2Tick\n"),
                  std::string(c.flag) + "False\n" + c.flag)
            << c.enabled << " " << c.interval;
    }
}

// The next tick falls due at the last tick (or the enable) plus the
// interval in force: writing the interval moves it but does not restart
// the count.
TEST_F(EngineTest, WaitFiresTheTicksThatFallDue) {
    cx::Timer& t = *p.f1.Timer1;
    int ticks = 0;
    t.onTimer = [&] { ++ticks; };
    t.setInterval(100);
    t.setEnabled(true);
    auto after = [&](int ms) {
        run("wait " + std::to_string(ms) + "\n");
        return ticks;
    };
    EXPECT_EQ(after(99), 0);
    EXPECT_EQ(after(1), 1);
    EXPECT_EQ(after(250), 3); // at 200 and 300; 350 ms have passed
    // a write every 10 ms, as a fast run makes them: a tick about every 100 ms
    for (int i = 0; i < 50; ++i) {
        t.setInterval(100 + i % 3);
        after(10);
    }
    EXPECT_EQ(ticks, 3 + 5);
    // a shorter interval than the time already counted is due at once
    const int before = ticks;
    t.setInterval(1000);
    EXPECT_EQ(after(500), before);
    t.setInterval(200);
    EXPECT_EQ(after(0), before + 1);
    // a disabled timer does not count; enabling it starts a new count
    t.setEnabled(false);
    EXPECT_EQ(after(5000), before + 1);
    t.setEnabled(true);
    EXPECT_EQ(after(199), before + 1);
    EXPECT_EQ(after(1), before + 2);
}

// ---- the plane shift -------------------------------------------------------------

namespace {

// After generation 0 every plane gets a marker of its own at the probe cells;
// generation 1 then shifts them (or not). The probes lie off the lattice, so
// no per-cell step writes them.
void markAfterFirstGeneration(cx::Program& p, std::vector<std::pair<int, int>> cells) {
    p.onGenerationEnd = [cells](cx::Program& q, const cx::RunState& rs) {
        if (rs.Gen != 0) return;
        for (auto [x, y] : cells) {
            q.CellPrev2.set(x, y, 4);
            q.CellPrev.set(x, y, 3);
            q.CellNow.set(x, y, 2);
            q.CellNext.set(x, y, 1);
        }
    };
}

// "now prev prev2" at a cell.
std::string probe(cx::Driver& d, int x, int y) {
    std::string c = " " + std::to_string(x) + " " + std::to_string(y) + "\n";
    std::string out = d.run("cell CellNow" + c + "cell CellPrev" + c + "cell CellPrev2" + c);
    for (char& ch : out)
        if (ch == '\n') ch = ' ';
    return out.substr(0, out.size() - 1);
}

const std::string kShifted = "1 2 3", kKept = "2 3 4";

struct ShiftCase {
    int x, y;
    const std::string& expect;
};

} // namespace

class PlaneShift640 : public EngineTest {
protected:
    PlaneShift640() : EngineTest(cx::DriverOptions{"", 1, 640, 480}) {}
};

TEST_F(PlaneShift640, CopiesExactlyTheByteRangeFromCellZero) {
    const ShiftCase cases[] = {
        {659, 540, kShifted}, // the last copied cell
        {660, 540, kKept},    {820, 540, kKept},   {-180, 541, kKept}, {820, 660, kKept},
        {-1, 0, kKept},       // the left margin of row 0
        {1, 0, kShifted},     {820, 0, kShifted}, {-180, 1, kShifted}, {-180, 540, kShifted},
        {5, -1, kKept},       // the top margin
        {-180, -180, kKept},
    };
    std::vector<std::pair<int, int>> cells;
    for (const ShiftCase& c : cases) cells.push_back({c.x, c.y});
    markAfterFirstGeneration(p, cells);
    p.f1.chkSemiLoad->setValue(1); // start from empty planes
    run("run 2\n");
    for (const ShiftCase& c : cases) EXPECT_EQ(probe(d, c.x, c.y), c.expect) << c.x << "," << c.y;
}

TEST_F(EngineTest, PlaneShiftOnA100By300Canvas) {
    const ShiftCase cases[] = {
        {248, 291, kShifted}, {249, 291, kKept}, {1, 292, kKept}, {1, 300, kKept}, {-180, 291, kShifted},
    };
    std::vector<std::pair<int, int>> cells;
    for (const ShiftCase& c : cases) cells.push_back({c.x, c.y});
    markAfterFirstGeneration(p, cells);
    p.f1.chkSemiLoad->setValue(1);
    run("resize Form2 100 300\nrun 2\n");
    ASSERT_EQ(run("bounds CellNow\n"), "-180 280 -180 480\n");
    for (const ShiftCase& c : cases) EXPECT_EQ(probe(d, c.x, c.y), c.expect) << c.x << "," << c.y;
}

TEST_F(EngineTest, ChkCOSkipsThePlaneShift) {
    for (int co : {1, 2}) {
        markAfterFirstGeneration(p, {{330, 5}, {5, 200}});
        p.f1.chkCO->setValue(static_cast<int16_t>(co));
        run("run 3\n");
        EXPECT_EQ(probe(d, 330, 5), kKept) << co;
        EXPECT_EQ(probe(d, 5, 200), kKept) << co;
    }
    // the seeded pattern stays in CellNow and nothing reaches CellPrev
    p.onGenerationEnd = nullptr;
    p.setFine(295, 1);
    p.setFine(29, 7);
    p.SemiStep1 = 2, p.SemiStep2 = 3, p.SemiStep3 = 5;
    p.SemiShift1 = p.SemiShift2 = p.SemiShift3 = 1;
    EXPECT_EQ(run("run 3\ncell CellNow 6 6\ncell CellPrev 6 6\n"), "5\n0\n");
    p.f1.chkCO->setValue(0);
    EXPECT_EQ(run("run 1\ncell CellPrev 6 6\n"), "5\n");
}

// ---- the busy-wait ---------------------------------------------------------------

TEST_F(EngineTest, BusyWaitOverflowEndsTheRunAfterTheFirstGeneration) {
    p.setFine(333, 15); // 5000 steps
    p.setFine(332, 3);  // factor 6
    p.setFine(295, 1);
    p.setFine(29, 7);
    p.SemiStep1 = 2, p.SemiStep2 = 3, p.SemiStep3 = 5;
    p.SemiShift1 = p.SemiShift2 = p.SemiShift3 = 1;
    p.f1.chkMidi->setValue(1);
    EXPECT_EQ(run("click cmdStart\nmessages\n" + kState), "Overflow\nStop\nTrue\nFalse\n");
    EXPECT_TRUE(gens.empty()); // the failing generation never finished
    // its planes were shifted once before the wait, and no second
    // generation ran
    EXPECT_EQ(run("cell CellPrev 6 6\ncell CellPrev2 6 6\n"), "5\n0\n");
    EXPECT_EQ(run("cell CellNow 6 6\n"), run("cell CellNext 6 6\n"));
    EXPECT_EQ(d.midi().closes, 1);
    EXPECT_EQ(run("get Timer1 enabled\nget Timer2 enabled\n"), "False\nFalse\n");
}

TEST_F(EngineTest, OverflowFromSpeedExtraDoesNotRecur) {
    // the pacing key raises SpeedExtra during the run: the next wait overflows
    p.onGenerationEnd = [this](cx::Program& q, const cx::RunState& rs) {
        gens.push_back(rs.Gen);
        q.SpeedExtra = 50000;
    };
    EXPECT_EQ(run("click cmdStart\nmessages\nvar SpeedExtra\n"), "Overflow\n0\n");
    EXPECT_EQ(gens, (std::vector<int32_t>{0}));
    // two presses: the first only sets Idle, the second runs without a wait
    p.onGenerationEnd = nullptr;
    EXPECT_EQ(run("click cmdStart\nvar Idle\nrun 2\nmessages\n" + kState), "True\n(none)\nStart\nFalse\nTrue\n");
}

TEST_F(EngineTest, BusyWaitIndexErrorsAndTheSkip) {
    struct Case {
        int32_t step, factor, extra;
        std::string message;
    };
    const Case cases[] = {
        {16, 3, 0, "Subscript out of range"},
        {-1, 3, 0, "Subscript out of range"},
        {1, 8, 0, "Subscript out of range"},
        {-50, 99, 50, "(none)"}, // the sum is 0: no wait, no table read
        {0, 99, 0, "(none)"},
        {13, 6, 0, "Overflow"}, // 2000 x 15
        {12, 7, 0, "Overflow"}, // 1500 x 20
        {14, 4, 0, "Overflow"}, // 3000 x 8
    };
    for (const Case& c : cases) {
        run(p.Idle ? "" : "click cmdStart\n");
        p.setFine(333, c.step);
        p.setFine(332, c.factor);
        p.SpeedExtra = c.extra;
        // a run that fails needs no stop
        const std::string start = c.message == "(none)" ? "run 1\n" : "click cmdStart\n";
        EXPECT_EQ(run(start + "messages\n"), c.message + "\n") << c.step << " " << c.factor;
    }
}

// ---- the error exit ----------------------------------------------------------------

TEST_F(EngineTest, DivisionByZeroInTheScanShowsOneMessage) {
    // CanvasDivX turns 0 during the run: the next scan fails
    // (the pixel stands for the picture the second generation left)
    p.onGenerationEnd = [this](cx::Program& q, const cx::RunState& rs) {
        gens.push_back(rs.Gen);
        if (rs.Gen == 1) {
            q.Fine[308] = 0;
            q.canvas().setPixel(10, 10, 0xFF);
        }
    };
    p.DrawFileStarted = true;
    EXPECT_EQ(run("click cmdStart\nmessages\n" + kState + "var DrawFileStarted\nvar SpeedExtra\n"),
              "Division by zero\nStop\nTrue\nFalse\nFalse\n0\n");
    EXPECT_EQ(gens, (std::vector<int32_t>{0, 1}));
    // the failing generation had cleared the canvas; nothing was copied back
    EXPECT_EQ(run("pixel 10 10\n"), "0\n");
    // without MIDI the close at the end has no effect; the timers are off
    EXPECT_EQ(d.midi().opens, 0);
    EXPECT_EQ(d.midi().closes, 0);
    EXPECT_EQ(run("get Timer1 enabled\nget Timer2 enabled\n"), "False\nFalse\n");
}

TEST_F(EngineTest, ErrorStateSurvivesUntilANormalEnd) {
    p.setFine(308, 0); // fails in the snapshot, before any generation
    p.canvas().setPixel(10, 10, 0xFF);
    EXPECT_EQ(run("click cmdStart\nmessages\n" + kState + "pixel 10 10\n"),
              "Division by zero\nStop\nTrue\nFalse\n255\n");
    // first press: only Idle; second: the same failure again
    EXPECT_EQ(run("click cmdStart\nvar Idle\nmessages\nclick cmdStart\nmessages\n" + kState),
              "True\n(none)\nDivision by zero\nStop\nTrue\nFalse\n");
    p.setFine(308, 1);
    EXPECT_EQ(run("click cmdStart\nrun 1\nmessages\n" + kState), "(none)\nStart\nFalse\nTrue\n");
    EXPECT_TRUE(gens.size() == 1);
}

TEST_F(EngineTest, ErrorBeforeIdleIsClearedLeavesIdleTrue) {
    p.setFine(233, 44); // outside the programme table
    EXPECT_EQ(run("click cmdStart\nmessages\n" + kState), "Subscript out of range\nStop\nTrue\nTrue\n");
    p.setFine(233, 0);
    EXPECT_EQ(run("run 1\n" + kState), "Start\nFalse\nTrue\n");
    EXPECT_EQ(gens.size(), 1u);
}

TEST_F(EngineTest, ErrorsOfTheSetUpEndTheRunBeforeTheFirstGeneration) {
    struct Case {
        const char* what;
        std::function<void(cx::Program&)> arrange;
        std::string message;
    };
    const Case cases[] = {
        {"Zoom 0", [](cx::Program& q) { q.setFine(295, 0); }, "Division by zero"},
        {"CanvasDivY 0", [](cx::Program& q) { q.setFine(309, 0); }, "Division by zero"},
        {"a semi-lattice step 0", [](cx::Program& q) { q.SemiStep2 = 0; }, "Division by zero"},
        {"a weight caption no number", [](cx::Program& q) { q.f1.lblfine[3].setCaption(""); }, "Type mismatch"},
        {"a CC weight caption no number", [](cx::Program& q) { q.f1.lblfine[201].setCaption("x"); },
         "Type mismatch"},
        {"an offset beyond 32 bits", [](cx::Program& q) { q.f1.lblfine[59].setCaption("2e9"); }, "Overflow"},
        {"a MIDI instrument index", [](cx::Program& q) { q.setFine(234, -1); }, "Subscript out of range"},
    };
    for (const Case& c : cases) {
        cx::Driver fresh;
        fresh.run("load\n");
        cx::Program& q = fresh.program();
        cxtest::engineParameters(q);
        bool generation = false;
        q.onGenerationEnd = [&](cx::Program&, const cx::RunState&) { generation = true; };
        c.arrange(q);
        EXPECT_EQ(fresh.run("click cmdStart\nmessages\nget cmdStart caption\nget lblOn visible\n"),
                  c.message + "\nStop\nTrue\n")
            << c.what;
        EXPECT_FALSE(generation) << c.what;
    }
}

// The box shows the error's text alone, with an OK button only and no title
// of the program's own.
TEST_F(EngineTest, ErrorBoxHasOnlyOkAndNoTitle) {
    struct Box {
        std::string text, title;
        int buttons;
    };
    std::vector<Box> boxes;
    auto record = p.host.msgBox;
    p.host.msgBox = [&](const std::string& text, int buttons, const std::string& title) {
        boxes.push_back({text, title, buttons});
        return record(text, buttons, title);
    };
    p.setFine(309, 0);
    run("click cmdStart\n");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Division by zero");
    EXPECT_EQ(boxes[0].buttons, cx::MbOkOnly);
    EXPECT_EQ(boxes[0].title, "");
}

// After an error the next shape recorded on the canvas begins a new drawing
// file, as after a normal end.
TEST_F(EngineTest, NextShapeAfterAnErrorBeginsANewDrawingFile) {
    const std::string drawFile = p.programFolder + "/draw.dat";
    auto lines = [&] {
        std::ifstream in(drawFile, std::ios::binary);
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return std::count(all.begin(), all.end(), '\n');
    };
    run("down Form2 1 0 10 10\nup Form2 1 0 50 50\ndown Form2 1 0 20 20\nup Form2 1 0 60 60\n");
    ASSERT_EQ(lines(), 16); // two records of eight lines
    p.setFine(308, 0);
    EXPECT_EQ(run("click cmdStart\nmessages\nvar DrawFileStarted\nvar Idle\n"), "Division by zero\nFalse\nFalse\n");
    // the first press only sets Idle; the shape after it starts the file anew
    run("down Form2 1 0 5 5\nup Form2 1 0 7 7\n");
    EXPECT_EQ(lines(), 16);
    run("down Form2 1 0 30 30\nup Form2 1 0 70 70\n");
    EXPECT_EQ(lines(), 8);
    EXPECT_EQ(run("var DrawFileStarted\n"), "True\n");
}

// ---- nothing is kept across a yield ----------------------------------------------------

TEST_F(EngineTest, PlanesRecreatedInsideTheYieldAreTakenAfresh) {
    // a handler inside the yield re-creates the planes at another size
    p.onGenerationEnd = [this](cx::Program& q, const cx::RunState& rs) {
        gens.push_back(rs.Gen);
        if (rs.Gen == 1) q.CellNow.create(20, 10);
        if (rs.Gen == 2) q.CellNext.clear();
    };
    EXPECT_EQ(run("run 5\nmessages\n" + kState), "(none)\nStart\nFalse\nTrue\n");
    EXPECT_EQ(gens.size(), 5u);
}

TEST_F(EngineTest, NestedRunInsideTheYield) {
    // About sets Idle True and acts; a Start in the same yield then runs a
    // whole run inside the first one, which ends at the next yield after it
    p.f1.chkMidi->setValue(1);
    EXPECT_EQ(run("at 2 click mnuAbout\nat 2 call cmdStart_Click\nat 5 click cmdStart\nclick cmdStart\n" + kState),
              "Start\nFalse\nTrue\n");
    EXPECT_EQ(gens, (std::vector<int32_t>{0, 0, 1}));
    // the inner run's open first closed the port the outer run had open, so
    // no port is left behind; the outer run's close then found none open
    EXPECT_EQ(d.midi().opens, 2);
    EXPECT_EQ(d.midi().closes, 2);
    EXPECT_EQ(run("var MidiPortOpen\n"), "False\n");
}
