// User input through the scenario driver as the window toolkit delivers it:
// which events a press and a double click raise on each kind of control,
// and where a key stroke goes after the main window's handlers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/program.h"
#include "tests/driver/driver.h"

namespace {

class Delivery : public ::testing::Test {
protected:
    Delivery() : p(d.program()) {}
    void SetUp() override { d.run("load\n"); }
    std::string run(const std::string& script) { return d.run(script); }
    // Replaces a control's mouse and click handlers by a log of the events.
    void logEvents(cx::Control& c) {
        auto mouse = [this](const char* what) {
            return [this, what](int b, int, double, double) { log.push_back(std::string(what) + std::to_string(b)); };
        };
        c.onMouseDown = mouse("down");
        c.onMouseUp = mouse("up");
        c.onClick = [this] { log.push_back("click"); };
        c.onDblClick = [this] { log.push_back("dbl"); };
    }

    cx::Driver d;
    cx::Program& p;
    std::vector<std::string> log;
};

// A label clicks for the left and the right button and double-clicks for
// any; a check box and a command button click for the left button only, and
// a double click on them is two clicks.
TEST_F(Delivery, PressesFollowTheKindOfControl) {
    logEvents(p.f1.lblfine[100]);
    logEvents(p.f1.chkBirth[3]);
    logEvents(*p.f1.cmdStart);
    using V = std::vector<std::string>;
    struct Case {
        const char* line;
        V events;
    };
    const Case cases[] = {
        {"press lblfine(100) 1 0", V{"down1", "up1", "click"}},
        {"press lblfine(100) 2 1", V{"down2", "up2", "click"}},
        {"press lblfine(100) 4 0", V{"down4", "up4"}},
        {"dpress lblfine(100) 1 0", V{"down1", "up1", "click", "dbl", "up1"}},
        {"dpress lblfine(100) 2 0", V{"down2", "up2", "click", "dbl", "up2"}},
        {"dpress lblfine(100) 4 0", V{"down4", "up4", "dbl", "up4"}},
        {"press chkBirth(3) 1 0", V{"down1", "up1", "click"}},
        {"press chkBirth(3) 2 0", V{"down2", "up2"}},
        {"press chkBirth(3) 4 0", V{"down4", "up4"}},
        {"dpress chkBirth(3) 1 0", V{"down1", "up1", "click", "down1", "up1", "click"}},
        {"dpress chkBirth(3) 2 0", V{"down2", "up2", "down2", "up2"}},
        {"press cmdStart 1 0", V{"down1", "up1", "click"}},
        {"press cmdStart 2 0", V{"down2", "up2"}},
        {"dpress cmdStart 1 0", V{"down1", "up1", "click", "down1", "up1", "click"}},
    };
    for (const Case& c : cases) {
        log.clear();
        run(std::string(c.line) + "\n");
        EXPECT_EQ(log, c.events) << c.line;
    }
}

// With the program's own handlers: a double click on a check box toggles
// it twice; the right button clicks no check box and no command button; a
// right double click on a fine label marks it, its click is blocked, and
// the double click steps it down twice.
TEST_F(Delivery, TheProgramsControlsUnderEachButton) {
    for (const char* value : {"0", "1"}) {
        p.f1.chkBirth[3].setValue(static_cast<int16_t>(std::stoi(value)));
        EXPECT_EQ(run("dpress chkBirth(3) 1 0\nget chkBirth(3) value\n"), std::string(value) + "\n");
    }
    EXPECT_EQ(run("press chkBirth(3) 2 0\nget chkBirth(3) value\npress chkBirth(3) 4 0\nget chkBirth(3) value\n"),
              "1\n1\n");
    EXPECT_EQ(run("press cmdStart 2 0\nyields\nget cmdStart caption\nvar Idle\n"), "0\nStart\nTrue\n");
    EXPECT_EQ(run("fine 8\ndpress lblfine(8) 2 0\nfine 8\nget lblfine(8) backcolor\n"),
              "2\n0\n" + std::to_string(cx::FineMarkBack) + "\n");
}

// A KeyDown case that starts a run gets the stroke's character at the run's
// first yield: with Caps Lock on, Shift+N types "n", which ends that run at
// once. Without Caps Lock the "N" has no case and the run goes on.
TEST_F(Delivery, TheCharacterOfAStrokeComesAtTheFirstYieldOfItsRun) {
    const std::string semi = run("var SemiStep1\n");
    EXPECT_EQ(run("key 78 1 n\nyields\nget cmdStart caption\nvar Idle\nvar SemiStep1\n"), "1\nStart\nTrue\n" + semi);
    EXPECT_EQ(run("at 5 click cmdStart\nkey 78 1\nyields\n"), "5\n");
}

// After the handlers the focused control takes the stroke: Space clicks a
// command button or a check box, Tab and Shift+Tab move the focus in the
// order the form made the controls; Alt with a menu's letter opens it.
TEST_F(Delivery, AStrokeGoesOnToTheFocusedControl) {
    // a click on a fine label leaves the focus on Start; Space starts a run
    // there, and Space inside the run stops it
    EXPECT_EQ(run("press lblfine(100) 1 0\nfocus\nat 2 key 32 0\nkey 32 0\nyields\nget cmdStart caption\n"),
              "Form1.cmdStart\n2\nStart\n");
    EXPECT_EQ(run("key 9 0\nfocus\nkey 32 0\nget chkBirth(0) value\nkey 9 1\nfocus\n"),
              "Form1.chkBirth(0)\n1\nForm1.cmdStart\n");
    // a check box takes the focus with its click
    EXPECT_EQ(run("press chkBirth(3) 1 0\nfocus\nkey 32 0\nget chkBirth(3) value\n"), "Form1.chkBirth(3)\n0\n");
    // Alt+T is the "rese&t" menu (a mark goes), Alt+E opens the dialog
    EXPECT_EQ(run("press lblfine(100) 2 0\nkey 84 4\nget lblfine(100) backcolor\nkey 69 4\nget Form3 visible\n"),
              std::to_string(cx::FineNormalBack) + "\nTrue\n");
}

} // namespace
