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
    expectState(d, readFixture("startup.txt"), false);
}

// Pen swatch 155 selected by the zone reset at the end of the defaults:
// CurrentParam 155 and the focus on Start. This needs the fine-parameter
// editing's click handler (still a placeholder on this branch); enable it
// once that handler is merged.
TEST(DefaultsStartup, DISABLED_SwatchSelectionMatchesFixture) {
    Driver d;
    d.run("load\n");
    expectState(d, readFixture("startup.txt"), true);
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
