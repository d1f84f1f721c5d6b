// Start-up, the main window's menus and resize handler, and the palettes,
// driven through the scenario driver.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "platform/arith.h"
#include "tests/driver/driver.h"
#include "tests/scenario/engine_fixture.h"

using cx::Driver;
using cx::DriverOptions;

namespace {
// Splits the driver's output into one entry per newline-terminated answer. getline yields no empty
// last entry after the final newline, so "True\n1\n" gives {"True", "1"}.
std::vector<std::string> lines(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream is(s);
    std::string l;
    while (std::getline(is, l)) out.push_back(l);
    return out;
}
// Reads whitespace-separated integers until the first token that does not parse. Palette tables
// are compared through it, so their spacing does not matter.
std::vector<long long> numbers(const std::string& s) {
    std::vector<long long> v;
    std::istringstream is(s);
    long long x;
    while (is >> x) v.push_back(x);
    return v;
}
} // namespace

// The folder comes from the driver, so the expected paths are built from it. Each entry of want
// answers the query at the same position in the script, and comparing whole vectors also catches a
// missing or extra answer.
TEST(Startup, SetsTheRunFlagFilesAndWindows) {
    Driver d;
    std::string folder = d.program().programFolder;
    auto out = lines(d.run(
        "load\n"
        "var Idle\nvar SettingsFlag\nvar OrigOrIndex\nvar CurrentFile\nvar Timer1Tick\nvar Timer2Tick\n"
        "get Form1 caption\nget Form1 left\nget Form1 top\nget Form1 visible\n"
        "get Form2 caption\nget Form2 visible\nget Form2 top\n"
        "get Form3 visible\nget Form3 top\nget Dir1 path\nget File1 path\n"
        "get cmdStart caption\nget lblOn visible\n"));
    const std::vector<std::string> want = {
        "True", "1", "155", folder + "/MyFiles/StartUp.ilf", "False", "False",
        "Cerulox", "300", "100", "True",
        "StartUp.ilf", "True", "100",
        "False", "5040", folder + "/MyFiles/", folder + "/MyFiles/",
        "Start", "False"};
    EXPECT_EQ(out, want);
    // Start-up creates MyFiles, and the next check shows it writes no file into it.
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/MyFiles"));
    // nothing is read or written at start-up: the folder holds no file
    EXPECT_TRUE(std::filesystem::is_empty(folder + "/MyFiles"));
    // the canvas and the dialog sit beside the main window
    double mainWidth = d.program().f1.form.width();
    // The canvas and the dialog both take the same left edge: the main window's width plus 400.
    EXPECT_EQ(d.program().f2.form.left(), mainWidth + 400);
    EXPECT_EQ(d.program().f3.form.left(), mainWidth + 400);
}

// A settings file and a drawing file already beside the program are left
// unread: start-up applies no value from them and replays no shape.
TEST(Startup, ReadsNoFile) {
    // mkdtemp replaces the XXXXXX with a unique suffix and creates the directory, or returns null;
    // the ASSERT ends the test in that case.
    char tmpl[] = "/tmp/cerulox-startup-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string folder = tmpl;
    std::filesystem::create_directory(folder + "/MyFiles");
    std::string settings;
    // Every one of the 726 settings lines is 7. Had any value been read from the file, a 7 would
    // show where the expected answers are 2, 1, 0 and 0.
    for (int i = 0; i < 726; ++i) settings += "7\r\n";
    std::ofstream(folder + "/MyFiles/StartUp.ilf", std::ios::binary) << settings;
    // One shape record in the drawing file. A pixel reading 0 at 30 30 shows the shape was not
    // replayed.
    std::ofstream(folder + "/draw.dat", std::ios::binary) << "1\r\n0\r\n50\r\n50\r\n10\r\n10\r\n255\r\n255\r\n";
    {
        DriverOptions o;
        o.folder = folder;
        // The inner block ends the driver's lifetime before the file is read back, so the
        // comparison sees the file as it stands after the driver is gone.
        Driver d(o);
        EXPECT_EQ(d.run("load\nmessages\nfine 295\nfine 29\nget chkSemiLoad value\npixel 30 30\n"),
                  "(none)\n2\n1\n0\n0\n");
    }
    // Reading through istreambuf_iterator in binary mode keeps the \r\n pairs, so equality shows
    // the file was neither rewritten nor truncated.
    std::ifstream in(folder + "/MyFiles/StartUp.ilf", std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), settings);
    std::filesystem::remove_all(folder);
}

// The first four answers are parameter values and the next four are the captions of the same
// labels, so each label caption is expected to show its own value. The back colour is expected as
// the signed 32-bit reading of 0x80000005, the form in which the driver prints it.
TEST(Startup, ParametersThatStartUpItselfSets) {
    Driver d;
    auto out = lines(d.run(
        "load\nfine 313\nfine 314\nfine 315\nfine 332\n"
        "get lblfine(313) caption\nget lblfine(314) caption\nget lblfine(315) caption\nget lblfine(332) caption\n"
        "get lblfine(21) caption\nget lblfine(356) caption\nget lblfine(390) caption\nget lblfine(58) backcolor\n"
        "get lblfine(390) forecolor\nget lblfine(19) caption\n"));
    const std::vector<std::string> want = {"4", "2", "2", "3", "4", "2", "2", "3", "1", "0", "13",
                                           std::to_string(static_cast<int32_t>(0x80000005u)),
                                           std::to_string(0xFFFF00), "4"};
    EXPECT_EQ(out, want);
}

// Each table is printed on one line. The delay and instrument tables are compared as text, and the
// two colour tables as numbers.
TEST(Startup, TablesAndPalettes) {
    Driver d;
    auto out = lines(d.run("load\ntable DelaySteps\ntable DelayFactors\ntable MidiInstruments\n"
                           "table ArrayColour\ntable DrawColour\n"));
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0], "0 5 10 20 30 50 100 200 300 500 700 1000 1500 2000 3000 5000");
    EXPECT_EQ(out[1], "2 3 4 6 8 10 15 20");
    EXPECT_EQ(out[2], "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 24 25 26 27 28 36 37 38 45 46 47 96 100 105 106 "
                      "107 108 112 113 114 115 116 117 118 119 120 121 122 123");
    // ArrayColour holds 8 colours and DrawColour 10. Only the seventh entry of the first eight
    // differs between them.
    EXPECT_EQ(numbers(out[3]), (std::vector<long long>{0xFFFF, 0xFF00, 0xFFFFFF, 0xFFFF00, 0xFF00FF, 0xFF0000, 0x2F4EF9, 0xC0C0C0}));
    EXPECT_EQ(numbers(out[4]), (std::vector<long long>{0xFFFF, 0xFF00, 0xFFFFFF, 0xFFFF00, 0xFF00FF, 0xFF0000, 0xFF,
                                                       0xC0C0C0, 0xC0FFFF, 0xC3C6}));
}

// Every plane spans 180 beyond each edge of the canvas: x from -180 to width + 180, and y from
// -180 to height + 180. For example, 640 gives 640 + 180 = 820, and a 1 x 1 canvas gives -180 181
// on both axes.
TEST(Startup, PlanesFollowTheCanvasSize) {
    struct Case { int w, h; std::string bounds; };
    const Case cases[] = {{640, 480, "-180 820 -180 660"}, {100, 300, "-180 280 -180 480"}, {1, 1, "-180 181 -180 181"}};
    for (const auto& c : cases) {
        DriverOptions o;
        o.canvasW = c.w;
        o.canvasH = c.h;
        Driver d(o);
        auto out = lines(d.run("load\nbounds CellNow\nbounds CellNext\nbounds CellPrev\nbounds CellPrev2\n"
                               "bounds CellRegion\nbounds DrawGrid\nget Form2 scalewidth\nhash CellNow\n"));
        // The first six answers are the six planes, which must all share one bounds string. The
        // seventh answer, Form2's scale width, equals the canvas width.
        for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], c.bounds) << c.w << "x" << c.h << " plane " << i;
        EXPECT_EQ(out[6], std::to_string(c.w));
    }
    // the design size of the canvas window gives the default planes
    Driver d;
    // With the default canvas window, the planes imply a 318 by 192 canvas: 498 - 180 and 372 -
    // 180.
    auto out = lines(d.run("load\nget Form2 width\nget Form2 height\nbounds CellNow\n"));
    EXPECT_EQ(out[0], "4890");
    EXPECT_EQ(out[1], "3270");
    EXPECT_EQ(out[2], "-180 498 -180 372");
}

TEST(Menus, AboutStopsARunAndShowsItsBox) {
    Driver d;
    auto out = lines(d.run("load\nclick mnuAbout\nmessages\nvar Idle\n"));
    ASSERT_EQ(out.size(), 2u);
    // rfind(prefix, 0) == 0 tests whether a string starts with the prefix. The message holds a
    // literal backslash-n instead of line breaks, so it comes out as one output line.
    EXPECT_EQ(out[0].rfind("CERULOX.FINAL-2\\n", 0), 0u) << out[0];
    EXPECT_EQ(out[1], "True");
    // during a run (Idle False) it sets Idle True and still shows the box
    d.program().Idle = false;
    out = lines(d.run("click mnuAbout\nmessages\nvar Idle\n"));
    EXPECT_EQ(out[0].rfind("CERULOX.FINAL-2", 0), 0u);
    EXPECT_EQ(out[1], "True");
    // a program that knows where its guide lies names the folder last
    EXPECT_EQ(out[0].find("guide"), std::string::npos);
    d.program().guideFolder = "/usr/share/doc/cerulox";
    out = lines(d.run("click mnuAbout\nmessages\n"));
    const std::string last = "\\n\\nThe user's guide and the keyboard reference: /usr/share/doc/cerulox";
    ASSERT_GE(out[0].size(), last.size());
    EXPECT_EQ(out[0].substr(out[0].size() - last.size()), last) << out[0];
}

TEST(Menus, OneSizeTogglesItsMarkEvenDuringARun) {
    Driver d;
    // Clicking during a run flips the mark but leaves Idle False, so the run is not stopped.
    EXPECT_EQ(d.run("load\nget mnuOneSize checked\nclick mnuOneSize\nget mnuOneSize checked\n"), "False\nTrue\n");
    d.program().Idle = false;
    EXPECT_EQ(d.run("click mnuOneSize\nget mnuOneSize checked\nvar Idle\n"), "False\nFalse\n");
}

TEST(Menus, OpenSaveShowsAndHidesTheDialogWhenIdleOnly) {
    Driver d;
    // After the dialog is shown, focus answers Form1. The second click hides the dialog again.
    EXPECT_EQ(d.run("load\nclick mnuOpenSave\nget Form3 visible\nfocus\nclick mnuOpenSave\nget Form3 visible\n"),
              "True\nForm1\nFalse\n");
    d.program().Idle = false;
    // During a run, the click does not show the dialog; it sets Idle True instead. mnuReOpen also
    // sets Idle True, and it shows no message.
    EXPECT_EQ(d.run("click mnuOpenSave\nget Form3 visible\nvar Idle\n"), "False\nTrue\n");
    d.program().Idle = false;
    EXPECT_EQ(d.run("click mnuReOpen\nvar Idle\nmessages\n"), "True\n(none)\n");
}

TEST(Menus, ExitEndsTheProgram) {
    Driver d;
    // The exit request is recorded, Idle is cleared, and the canvas form is unloaded.
    d.run("load\nclick mnuExit\n");
    EXPECT_TRUE(d.program().quitRequested);
    EXPECT_FALSE(d.program().Idle); // the unload sets Idle False before the end
    EXPECT_FALSE(d.program().f2.form.loaded());
}

// The menu and colour commands delivered inside the yield of a real run:
// "About" and a guarded "Open/Sav&e" end it, the others act and let it go on.
TEST(Menus, CommandsInsideARun) {
    // before runs while idle, command is delivered inside the run, and stops selects how the run
    // is started. Only a prefix of the answers to queries is compared with expect.
    struct Case {
        const char* what;
        std::string before;  // while idle, before the run
        std::string command; // at the second yield (before generation 1)
        bool stops;
        std::string queries, expect; // the answers begin with expect
    };
    const Case cases[] = {
        {"About", "", "click mnuAbout", true, "get cmdStart caption\nvar Idle\nmessages\n",
         "Start\nTrue\nCERULOX.FINAL-2\\n"},
        {"Open/Save with the dialog shown", "click mnuOpenSave\n", "click mnuOpenSave", true,
         "get Form3 visible\nmessages\n", "True\n(none)\n"},
        {"OneSize", "", "click mnuOneSize", false, "get mnuOneSize checked\n", "True\n"},
        {"RndCol", "", "call RndCol", false, "var CurrentParam\n", "297\n"},
        {"ColourReset", "set chkColMin 1\nset chkMF 1\n", "call ColourReset", false,
         "get chkColMin value\nget chkMF value\nvar ColMinOff\nfine 288\n", "0\n0\n1\n1\n"},
    };
    for (const Case& c : cases) {
        Driver d;
        d.run("load\n");
        cx::Program& p = d.program();
        cxtest::engineParameters(p);
        std::vector<int32_t> gens;
        // The hook records the Gen of every finished generation. A stopping command leaves only
        // generation 0, while any other command lets all three generations of run 3 finish.
        p.onGenerationEnd = [&](cx::Program&, const cx::RunState& rs) { gens.push_back(rs.Gen); };
        d.run(c.before);
        // A command that stops the run is paired with click cmdStart; any other command is paired
        // with a fixed run of three generations.
        d.run("at 2 " + c.command + "\n" + (c.stops ? "click cmdStart\n" : "run 3\n"));
        const std::vector<int32_t> want = c.stops ? std::vector<int32_t>{0} : std::vector<int32_t>{0, 1, 2};
        EXPECT_EQ(gens, want) << c.what;
        const std::string out = d.run(c.queries);
        // Only the prefix is compared, because answers such as the About text run on past it.
        EXPECT_EQ(out.substr(0, c.expect.size()), c.expect) << c.what << ": " << out;
    }
}

// A running picture's colours change with RndCol while the run goes on;
// the pen colours never do.
TEST(Palettes, RndColDuringARunKeepsThePenColours) {
    Driver d;
    d.run("load\n");
    cxtest::engineParameters(d.program());
    // The pen colours are captured before the run, and the picture palette is captured so it can
    // be shown to change.
    const std::string pens = d.run("table DrawColour\n");
    const std::string before = d.run("table ArrayColour\n");
    d.run("at 2 call RndCol\nat 3 call RndCol\nrun 3\n");
    EXPECT_NE(d.run("table ArrayColour\n"), before);
    // Even after both resets and another generation, the pen table must match the one taken before
    // the run.
    EXPECT_EQ(d.run("call ColourReset\ncall ArrayColourReset\nrun 1\ntable DrawColour\n"), pens);
}

// Each draw of RndCol is preceded by its own reseeding from the timer: the
// eight picks and the palette size (SRnd's own draw comes on top).
TEST(Palettes, RndColReseedsBeforeEveryDraw) {
    Driver d;
    d.run("load\n");
    cx::Program& p = d.program();
    int readings = 0;
    // The timer is wrapped so that every reading is counted and still returns the real time.
    auto timer = p.rnd.timer;
    p.rnd.timer = [&] {
        ++readings;
        return timer();
    };
    d.run("call SRnd 297\n");
    const int srnd = readings;
    readings = 0;
    d.run("call RndCol\n");
    // RndCol also reseeds through SRnd, so its count is SRnd's readings plus nine: one for each of
    // the eight colour picks and one for the palette size. For example, if SRnd reads the timer
    // once, RndCol reads it ten times.
    EXPECT_EQ(readings - srnd, 9);
}

TEST(MainWindow, ResizeMovesTheCanvasAndDialogAndHidesTheCanvasWhenNotNormal) {
    Driver d;
    auto out = lines(d.run("load\n"
                           "state Form1 minimized\nget Form2 visible\n"
                           "state Form1 normal\nget Form2 visible\n"
                           "state Form1 maximized\nget Form2 visible\nget Form3 visible\n"
                           "state Form1 normal\nresize Form1 1000 700\nget Form1 width\n"
                           "get Form2 left\nget Form2 top\nget Form3 left\nget Form3 top\nget Form2 visible\n"));
    // out[4] is Form1's width after the resize. Both windows are expected at that width plus 400,
    // formatted by numText as the driver writes numbers, and at the start-up tops 100 and 5040.
    double w = std::stod(out[4]);
    const std::vector<std::string> want = {"False", "True", "False", "False", out[4],
                                           cx::numText(w + 400), "100", cx::numText(w + 400), "5040", "True"};
    EXPECT_EQ(out, want);
    // the canvas keeps its size
    EXPECT_EQ(d.run("get Form2 width\n"), "4890\n");
}

TEST(Palettes, ColourResetRestoresTheColourDefaults) {
    Driver d;
    // After a RndCol, ColourReset must bring back the start-up palette, untick both boxes, set
    // ColMinOff to 1, and restore the listed parameters and one label caption.
    auto out = d.run("load\nset chkColMin 1\nset chkMF 1\ncall RndCol\ncall ColourReset\n"
                     "table ArrayColour\nget chkColMin value\nget chkMF value\nvar ColMinOff\n"
                     "fine 132\nfine 221\nfine 288\nfine 297\nfine 298\nfine 316\nfine 317\nget lblfine(317) caption\n");
    EXPECT_EQ(out, std::to_string(0xFFFF) + " 65280 16777215 16776960 16711935 16711680 3100409 12632256\n"
                   "0\n0\n1\n2\n0\n1\n1\n1\n1\n2\n2\n");
}

TEST(Palettes, RndColPicksDefaultColoursAndAPaletteSize) {
    const std::set<long long> defaults = {0xFFFF, 0xFF00, 0xFFFFFF, 0xFFFF00, 0xFF00FF, 0xFF0000, 0x2F4EF9, 0xC0C0C0};
    std::set<long long> sizes;
    bool repeated = false;
    // Thirty seeds give thirty independent draws. Across them, at least one palette must repeat a
    // colour, and more than three different palette sizes must appear.
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        DriverOptions o;
        o.seed = seed;
        Driver d(o);
        auto out = lines(d.run("load\ncall RndCol\ntable ArrayColour\nfine 288\nget lblfine(288) caption\n"
                               "table DrawColour\nvar CurrentParam\n"));
        auto pal = numbers(out[0]);
        ASSERT_EQ(pal.size(), 8u);
        for (long long c : pal) EXPECT_TRUE(defaults.count(c)) << c;
        repeated |= std::set<long long>(pal.begin(), pal.end()).size() < 8;
        // The palette size must lie in 1..8, parameter 288 must hold it, and its label caption
        // must show the same text.
        long long size = std::stoll(out[1]);
        EXPECT_GE(size, 1);
        EXPECT_LE(size, 8);
        EXPECT_EQ(out[2], out[1]);
        sizes.insert(size);
        // the pen colours never change
        EXPECT_EQ(numbers(out[3]).size(), 10u);
        EXPECT_EQ(numbers(out[3])[6], 0xFF);
        EXPECT_EQ(out[4], "297");
    }
    EXPECT_TRUE(repeated);       // colours may repeat
    EXPECT_GT(sizes.size(), 3u); // the size is drawn, not fixed
}

TEST(Events, AnUncaughtErrorIsShownAndTheProgramGoesOn) {
    Driver d;
    // The registered procedure raises Division by zero. The driver reports the message, and Idle
    // stays True, so the program goes on.
    d.program().procedures["Fail"] = [](cx::Program&, const std::vector<int>&) { cx::raise(cx::ErrDivZero); };
    EXPECT_EQ(d.run("load\ncall Fail\nmessages\nvar Idle\n"), "Division by zero\nTrue\n");
}

TEST(Driver, RejectsBadLines) {
    Driver d;
    std::ostringstream os;
    // execLine returns false for an unknown command, control, property, procedure or label index,
    // an out-of-range parameter or cell, a negative wait, malformed arguments, or a tick aimed at
    // a control that is not a timer.
    for (const char* bad : {"frobnicate", "click nosuchcontrol", "get lblfine(999) caption", "fine 439", "press cmdStart x 0",
                            "get cmdStart nosuchprop", "call NoSuchProc", "cell CellNow 99999 0", "wait -5",
                            "key 78 1 nn", "tick cmdStart"})
        EXPECT_FALSE(d.execLine(bad, os)) << bad;
    // Comment lines and empty lines are accepted and do nothing.
    EXPECT_TRUE(d.execLine("# a comment", os));
    EXPECT_TRUE(d.execLine("", os));
}
