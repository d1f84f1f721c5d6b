// The click rules of the linked boxes, the frame switches and the option
// toggles.
#include <gtest/gtest.h>

#include "rules/rules.h"
#include "tests/unit/defaults_support.h"

using namespace cx;
using namespace cx::defaults_test;

namespace {

struct Loaded {
    Driver d;
    Program& p;
    Loaded() : p(d.program()) { d.run("load\n"); }
    std::string q(const std::string& script) { return d.run(script); }
};

} // namespace

TEST(LinkedBoxes, OrxACarriesFlag58) {
    // a user's click, code, and a grey value from a settings file
    Loaded t;
    const std::string on = std::to_string(FlagOn) + "\n", off = std::to_string(FlagOff) + "\n";
    EXPECT_EQ(t.q("click chkOrxA\nget lblfine(58) backcolor\n"), on);
    EXPECT_EQ(t.q("click chkOrxA\nget lblfine(58) backcolor\n"), off);
    EXPECT_EQ(t.q("set chkOrxA 1\nget lblfine(58) backcolor\n"), on);
    EXPECT_EQ(t.q("set chkOrxA 2\nget lblfine(58) backcolor\n"), off);
    EXPECT_EQ(t.q("set chkOrxA 1\nset chkOrxA 0\nget lblfine(58) backcolor\n"), off);
}

TEST(LinkedBoxes, JunkOnRaisesAZeroJunkWeightByItsCaption) {
    struct Case {
        const char* caption;
        int32_t number;
        const char* wantCaption;
        int32_t wantNumber;
    };
    // the caption decides, not the number; a non-zero weight is never touched
    const Case cases[] = {{"0", 0, "1", 1}, {"0", 5, "1", 1}, {"-3", -3, "-3", -3}, {"2", 0, "2", 0}};
    for (const Case& c : cases) {
        Loaded t;
        t.p.f1.lblfine[210].setCaption(c.caption);
        t.p.Fine[210] = c.number;
        t.q("set chkJunkOn 1\n");
        EXPECT_EQ(t.p.f1.lblfine[210].caption(), c.wantCaption) << c.caption << "/" << c.number;
        EXPECT_EQ(t.p.Fine[210], c.wantNumber) << c.caption << "/" << c.number;
    }
}

TEST(LinkedBoxes, JunkOnActsOnlyWhenItsValueChangesToTicked) {
    Loaded t;
    t.q("set chkJunkOn 1\n");
    t.p.setFine(210, 0);
    // already ticked: no rule runs, a 0 stays
    t.q("set chkJunkOn 1\n");
    EXPECT_EQ(t.q("fine 210\n"), "0\n");
    // unticking leaves the weight alone
    t.p.setFine(210, 4);
    t.q("set chkJunkOn 0\n");
    EXPECT_EQ(t.q("fine 210\nget lblfine(210) caption\n"), "4\n4\n");
    // grey is not ticked
    t.p.setFine(210, 0);
    t.q("set chkJunkOn 2\n");
    EXPECT_EQ(t.q("fine 210\n"), "0\n");
}

TEST(LinkedBoxes, NoDrawAndTheDrawingSwitchExcludeEachOther) {
    Loaded t;
    // the drawing switch colours its frame
    EXPECT_EQ(t.q("set chkSemiLoad 1\nget Frame3 backcolor\nget chkNoDraw value\n"), "65535\n0\n");
    // ticking chkNoDraw unticks it, and the frame turns back
    EXPECT_EQ(t.q("set chkNoDraw 1\nget chkSemiLoad value\nget Frame3 backcolor\n"), "0\n12632064\n");
    // ticking the switch unticks chkNoDraw
    EXPECT_EQ(t.q("click chkSemiLoad\nget chkNoDraw value\nget Frame3 backcolor\n"), "0\n65535\n");
    // unticking chkNoDraw does nothing; ticking it with the switch off touches no frame
    t.q("set chkSemiLoad 0\n");
    t.p.f1.Frame3->setBackColor(0x111111);
    t.q("set chkNoDraw 1\nset chkNoDraw 0\n");
    EXPECT_EQ(t.q("get Frame3 backcolor\nget chkSemiLoad value\n"), std::to_string(0x111111) + "\n0\n");
    // grey does nothing
    t.q("set chkSemiLoad 2\n");
    EXPECT_EQ(t.q("get Frame3 backcolor\n"), std::to_string(0x111111) + "\n");
}

TEST(LinkedBoxes, RulesActDuringARunWithoutStoppingIt) {
    Loaded t;
    t.p.Idle = false;
    t.q("set chkOrxA 1\nset chkSemiLoad 1\n");
    EXPECT_EQ(t.q("get lblfine(58) backcolor\nget Frame3 backcolor\nvar Idle\n"),
              std::to_string(FlagOn) + "\n65535\nFalse\n");
}

TEST(FrameSwitches, ClickShowsAndHidesTheirFrames) {
    Loaded t;
    EXPECT_EQ(t.q("get Frame7 visible\nget Frame4 visible\n"), "False\nFalse\n");
    EXPECT_EQ(t.q("click Check1\nget Frame7 visible\nget Check1 value\n"), "True\n1\n");
    EXPECT_EQ(t.q("click Check2\nget Frame4 visible\nclick Check2\nget Frame4 visible\n"), "True\nFalse\n");
    // during a run too, and the run goes on
    t.p.Idle = false;
    EXPECT_EQ(t.q("click Check1\nget Frame7 visible\nvar Idle\n"), "False\nFalse\n");
    // the key's direct call flips the frame without the tick
    t.p.Idle = true;
    EXPECT_EQ(t.q("call Check1_Click\ncall Check1_Click\ncall Check1_Click\nget Frame7 visible\nget Check1 value\n"),
              "True\n0\n");
}

TEST(OptionToggles, TurnTheirBoxOver) {
    struct Case {
        const char* proc;
        const char* box;
    };
    const Case cases[] = {{"WPDummy", "chkWP"},     {"W1PDummy", "chkW1P"}, {"W2PDummy", "chkW2P"},
                          {"OrxADummy", "chkOrxA"}, {"CODummy", "chkCO"},   {"SemiLoadDummy", "chkSemiLoad"}};
    for (const Case& c : cases) {
        Loaded t;
        // a toggle that starts a run gets it stopped at its first yield
        std::string call = std::string("at 1 click cmdStart\ncall ") + c.proc + "\n",
                    get = std::string("get ") + c.box + " value\n";
        EXPECT_EQ(t.q(call + get), "1\n") << c.proc;
        EXPECT_EQ(t.q(call + get), "0\n") << c.proc;
        // grey becomes ticked
        EXPECT_EQ(t.q(std::string("set ") + c.box + " 2\n" + call + get), "1\n") << c.proc;
        // during a run the toggle only stops it
        t.p.Idle = false;
        EXPECT_EQ(t.q(call + get + "var Idle\n"), "1\nTrue\n") << c.proc;
    }
}

TEST(OptionToggles, OrxAAndFlag58TurnOverTogether) {
    Loaded t;
    // flag 58 off after start-up, as the box
    EXPECT_EQ(t.q("at 1 click cmdStart\ncall OrxADummy\nget chkOrxA value\nget lblfine(58) backcolor\n"),
              "1\n" + std::to_string(FlagOn) + "\n");
    EXPECT_EQ(t.q("at 1 click cmdStart\ncall OrxADummy\nget chkOrxA value\nget lblfine(58) backcolor\n"),
              "0\n" + std::to_string(FlagOff) + "\n");
}

TEST(OptionToggles, DrawingSwitchToggleRunsItsRule) {
    Loaded t;
    t.q("set chkNoDraw 1\n");
    EXPECT_EQ(t.q("call SemiLoadDummy\nget chkNoDraw value\nget Frame3 backcolor\nyields\n"), "0\n65535\n0\n");
}

// All toggles but the drawing switch's start a run.
TEST(OptionToggles, AllButTheDrawingSwitchStartARun) {
    for (const char* proc : {"WPDummy", "W1PDummy", "W2PDummy", "OrxADummy", "CODummy"}) {
        Loaded t;
        EXPECT_EQ(t.q(std::string("at 2 click cmdStart\ncall ") + proc + "\nyields\nvar Idle\n"), "2\nTrue\n") << proc;
    }
}
