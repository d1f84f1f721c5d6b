// The state in which the program opens, compared with the expected-state
// fixture: every fine parameter (caption, number, look), every check box,
// the family marks, the marker labels, the tables and module values.
#include <gtest/gtest.h>

#include "tests/unit/defaults_support.h"

using namespace cx;
using namespace cx::defaults_test;

TEST(DefaultsStartup, StateMatchesFixture) {
    Driver d;
    d.run("load\n");
    expectState(d, readFixture("startup.txt"));
}

// The defaults end by selecting pen swatch 155, which gives the focus to
// Start; the start-up's last steps then hand it to the main window.
TEST(DefaultsStartup, FocusAfterStartUpAndAfterReset) {
    Driver d;
    EXPECT_EQ(d.run("load\nfocus\nclick mnuReset\nfocus\n"), "Form1\nForm1.cmdStart\n");
}

// The preset labels show their table captions, blanks and backslashes
// included; dividers show none.
TEST(DefaultsStartup, PresetLabelsCarryTheirCaptions) {
    Driver d;
    std::string out = d.run(
        "load\n"
        "get lblClear(107) caption\n"
        "get lblClear(211) caption\n"
        "get lblClear(28) caption\n"
        "get lblClear(4) caption\n"
        "get lblClear(170) caption\n"
        "get lblClear(265) caption\n");
    EXPECT_EQ(out, "zoom\n              SIMPLER\n   \\\n GLOBAL\n\n*\n");
}
