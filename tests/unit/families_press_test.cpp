// The press rule of the family labels, the life letters, "q", "del" and the
// reset twins "C", "V", "Q".
#include "tests/unit/families_fixture.h"

using namespace famtest;

namespace {

// The family labels that follow the plain press rule, each with one item
// its randomiser always changes from the start-up state (after a prepare).
struct Family {
    const char* label;
    const char* worker;
};

const Family Families[] = {
    {"lblRandom", "RandomDummy"},     {"lblCell1", "lblCellDummy1"},    {"lblCell2", "lblCellDummy2"},
    {"lblWild", "WildDummy1"},        {"lblXXRnd", "ORandomDummy"},     {"lblFreak", "LblFreakDummy"},
    {"lblXtra2", "lblXtra2Dummy"},    {"lblSpark", "lblSparkDummy"},    {"lblItemp2", "lblItemp2Dummy"},
    {"lblJunk", "lblJunkDummy"},      {"lblSin", "lblSinDummy"},        {"lblXtra", "lblXtraDummy"},
    {"lblSimple", "SimpleDummy"},     {"lblSimple1", "Simple1Dummy"},   {"lblSwitch", "SwtDummy"},
    {"lblXrnd", "XrndDummy"},         {"lblSurvive", "SurviveDummy"},   {"lblBirth", "BirthDummy"},
    {"lblRebirth", "ReBirthDummy"},   {"lblDeath", "DeathDummy"},       {"lblMixAuto", "Mix"},
    {"lblDistance", "DSTDummy"},      {"lblClChoice", "ClChoice"},      {"Label67", "JunkParamsDummy"},
};

// The settings that a left press changes equal those the randomiser alone
// changes from the same state and seed.
std::set<std::string> workerChanges(const Family& f, uint64_t seed) {
    Loaded t(seed);
    auto before = t.snap();
    t.q(std::string("call ") + f.worker + "\n");
    return changedSettings(before, t.snap());
}

} // namespace

TEST(FamilyPress, LeftRandomisesAndRunsRightMarksMiddleOnlyRuns) {
    for (const Family& f : Families) {
        const std::string press = std::string("press ") + f.label + " ";
        {   // left: the randomiser, then a run
            Loaded t(5);
            auto before = t.snap();
            EXPECT_TRUE(t.startsRun(press + "1 0")) << f.label;
            EXPECT_FALSE(t.marked(f.label));
            std::set<std::string> c = changedSettings(before, t.snap());
            c.erase("var Idle");
            EXPECT_FALSE(c.empty()) << f.label;
            EXPECT_EQ(c, workerChanges(f, 5)) << f.label;
        }
        {   // right: the mark only; middle: a run with the settings unchanged
            Loaded t;
            auto before = t.snap();
            EXPECT_FALSE(t.startsRun(press + "2 0")) << f.label;
            EXPECT_TRUE(t.marked(f.label)) << f.label;
            EXPECT_EQ(changedSettings(before, t.snap()), std::set<std::string>{std::string(f.label) + ".back"});
            Loaded u;
            auto start = u.snap();
            EXPECT_TRUE(u.startsRun(press + "4 0")) << f.label;
            EXPECT_TRUE(changedSettings(start, u.snap()).empty()) << f.label;
        }
    }
}

// A press on a marked label only unmarks it, whatever the button and shift
// state ("del": the left button only); during a run any press only stops it.
TEST(FamilyPress, MarkedLabelsOnlyUnmarkAndRunsOnlyStop) {
    for (const Family& f : Families) {
        const bool del = std::string(f.label) == "Label67";
        for (int button : {1, 2, 4})
            for (int shift : {0, 1, 2, 5}) {
                if (del && button != 1) continue;
                Loaded t;
                t.mark(f.label);
                auto before = t.snap();
                EXPECT_FALSE(t.startsRun("press " + std::string(f.label) + " " + std::to_string(button) + " " +
                                         std::to_string(shift)))
                    << f.label << " " << button << " " << shift;
                EXPECT_EQ(changedSettings(before, t.snap()), std::set<std::string>{std::string(f.label) + ".back"})
                    << f.label << " " << button << " " << shift;
                EXPECT_FALSE(t.marked(f.label));
            }
        for (int button : {1, 2, 4}) {
            Loaded t;
            t.mark(f.label);
            auto before = t.snap();
            EXPECT_EQ(t.q("at 1 press " + std::string(f.label) + " " + std::to_string(button) +
                          " 0\nclick cmdStart\nyields\nvar Idle\n"),
                      "1\nTrue\n")
                << f.label;
            EXPECT_TRUE(t.marked(f.label)) << f.label;
        }
    }
}

TEST(FamilyPress, DelKeepsItsMarkOnRightAndMiddlePresses) {
    Loaded t;
    t.mark("Label67");
    auto before = t.snap();
    EXPECT_FALSE(t.startsRun("press Label67 2 0"));
    EXPECT_TRUE(t.marked("Label67"));
    EXPECT_TRUE(t.startsRun("press Label67 4 0"));
    EXPECT_TRUE(t.marked("Label67"));
    EXPECT_TRUE(changedSettings(before, t.snap()).empty());
    EXPECT_FALSE(t.startsRun("press Label67 1 0"));
    EXPECT_FALSE(t.marked("Label67"));
    EXPECT_EQ(changedSettings(before, t.snap()), std::set<std::string>{"Label67.back"}); // nothing drawn
}

// Life letters: a right press marks only without modifiers; Shift+right
// draws the family's mix table within 0..2 and starts a run; other
// modifiers only start a run. "q" marks on a right press with any modifiers.
TEST(FamilyPress, LifeLetterRightPressesByShiftState) {
    struct Case {
        const char* label;
        const char* table;
    };
    for (Case c : {Case{"lblSurvive", "SurviveMix"}, Case{"lblBirth", "BirthMix"}, Case{"lblRebirth", "ReBirthMix"},
                   Case{"lblDeath", "DeathMix"}}) {
        for (uint64_t seed = 1; seed <= 4; ++seed) {
            Loaded t(seed);
            t.p.f1.lblfine[390].setCaption("13");
            auto before = t.snap();
            EXPECT_TRUE(t.startsRun(std::string("press ") + c.label + " 2 1"));
            EXPECT_FALSE(t.marked(c.label));
            EXPECT_EQ(t.label("lblMix").backStyle(), 1);
            std::set<std::string> allowed = {std::string("table ") + c.table, "lblMix.style", "var Idle"};
            for (const std::string& ch : changedSettings(before, t.snap()))
                EXPECT_TRUE(allowed.count(ch)) << c.label << " changed " << ch;
            std::istringstream is(t.q(std::string("table ") + c.table + "\n"));
            int v, n = 0;
            while (is >> v) {
                EXPECT_GE(v, 0);
                EXPECT_LE(v, 2);
                ++n;
            }
            EXPECT_EQ(n, 9);
        }
        for (int shift : {2, 4, 3, 6}) {
            Loaded t;
            auto before = t.snap();
            EXPECT_TRUE(t.startsRun(std::string("press ") + c.label + " 2 " + std::to_string(shift)));
            EXPECT_TRUE(changedSettings(before, t.snap()).empty()) << c.label << " " << shift;
        }
    }
    for (int shift : {1, 2, 7}) {
        Loaded t;
        EXPECT_FALSE(t.startsRun("press lblMixAuto 2 " + std::to_string(shift)));
        EXPECT_TRUE(t.marked("lblMixAuto"));
    }
}

// "C" and "V" reset on the left button only; "Q" resets the mix tables on
// the left button only; during a run any press only stops the run.
TEST(FamilyPress, ResetTwinsActOnTheLeftButtonOnly) {
    struct Case {
        const char* label;
        int param; // an entry the reset writes "0" into
    };
    for (Case c : {Case{"lblResetWeight", 3}, Case{"lblXXRndReset", 180}}) {
        for (int button : {2, 4}) {
            Loaded t;
            t.p.f1.lblfine[c.param].setCaption("3");
            auto before = t.snap();
            EXPECT_FALSE(t.startsRun(std::string("press ") + c.label + " " + std::to_string(button) + " 0"));
            EXPECT_TRUE(changedSettings(before, t.snap()).empty()) << c.label;
        }
        Loaded t;
        t.p.f1.lblfine[c.param].setCaption("3");
        EXPECT_EQ(t.q(std::string("at 1 press ") + c.label + " 1 0\nclick cmdStart\nyields\nvar Idle\n"), "1\nTrue\n");
        EXPECT_EQ(t.p.f1.lblfine[c.param].caption(), "3");
        EXPECT_FALSE(t.startsRun(std::string("press ") + c.label + " 1 0"));
        EXPECT_EQ(t.p.f1.lblfine[c.param].caption(), "0");
    }
    Loaded t;
    t.q("call Mix\n");
    auto before = t.snap();
    t.q("press lblMix 2 0\npress lblMix 4 0\n");
    EXPECT_TRUE(changedSettings(before, t.snap()).empty());
    EXPECT_FALSE(t.startsRun("press lblMix 1 0"));
    EXPECT_EQ(t.q("table SurviveMix\ntable BirthMix\nget lblMix backstyle\n"),
              "2 2 2 2 2 2 2 2 2\n1 1 1 1 1 1 1 1 1\n0\n");
}
