// The nine-box random fills and the toggle-all twins.
#include "tests/unit/families_fixture.h"

using namespace famtest;

namespace {

struct Fill {
    const char* worker;
    const char* array;
    int first, last;      // the boxes drawn
    int cleared;          // a box unticked after the draws, -1 none
    bool mainOff;         // unticks chkMainOff first
};

const Fill Fills[] = {
    {"LblFreakDummy", "chkFreak", 0, 8, -1, false},   {"lblJunkDummy", "chkJunk", 1, 8, -1, false},
    {"CWDummy", "chkCW", 1, 8, -1, false},            {"lblSinDummy", "chkSin", 1, 8, -1, false},
    {"lblXtraDummy", "chkXtra", 1, 8, -1, false},     {"CW1Dummy", "chkCW1", 1, 8, -1, false},
    {"lblCellDummy2", "chkCell", 0, 8, 0, true},      {"lblCellDummy1", "chkCell", 18, 26, 18, false},
    {"WildDummy1", "chkCell", 27, 35, 27, true},      {"lblXtra2Dummy", "chkXtra2", 0, 8, 0, false},
    {"lblItemp2Dummy", "chkItemp2", 1, 8, -1, false}, {"lblSparkDummy", "chkSpark", 1, 8, -1, false},
    {"SimpleDummy", "chkSimple", 1, 8, -1, false},    {"SwtDummy", "chkSwt", 1, 8, -1, false},
    {"Simple1Dummy", "chkSimple1", 1, 8, -1, false},  {"SurviveDummy", "chkSurvival", 0, 8, -1, false},
    {"BirthDummy", "chkBirth", 0, 8, -1, false},      {"ReBirthDummy", "chkReBirth", 0, 8, -1, false},
    {"DeathDummy", "chkDeath", 0, 8, -1, false},
};

} // namespace

// Each filler writes only its own boxes (and chkMainOff where it should),
// ticks about one box in three, and keeps its cleared box unticked; the
// boxes outside the range keep a greyed value.
TEST(FamilyFills, EachFillerDrawsOnlyItsOwnBoxes) {
    for (const Fill& f : Fills) {
        int ticked = 0, drawn = 0;
        for (uint64_t seed = 1; seed <= 12; ++seed) {
            Loaded t(seed);
            // grey every box of the array (and chkMainOff) so any write shows
            for (int k = f.first == 18 || f.first == 27 ? f.first : 0; k <= (f.first >= 18 ? f.last : 8); ++k)
                t.p.f1.check(f.array, k).setValue(2);
            t.p.f1.chkMainOff->setValue(2);
            auto before = t.snap();
            t.q(std::string("call ") + f.worker + "\n");
            auto after = t.snap();
            std::set<std::string> allowed;
            for (int k = f.first; k <= f.last; ++k) allowed.insert(box(f.array, k));
            if (f.mainOff) allowed.insert("chkMainOff.value");
            for (const std::string& c : changedSettings(before, after))
                EXPECT_TRUE(allowed.count(c)) << f.worker << " changed " << c;
            for (int k = f.first; k <= f.last; ++k) {
                int v = t.p.f1.check(f.array, k).value();
                EXPECT_TRUE(v == 0 || v == 1) << f.worker << " box " << k;
                if (k == f.cleared) EXPECT_EQ(v, 0) << f.worker;
                else {
                    ++drawn;
                    ticked += v;
                }
            }
            if (f.first == 1) { EXPECT_EQ(t.p.f1.check(f.array, 0).value(), 2) << f.worker << " wrote box 0"; }
            EXPECT_EQ(t.p.f1.chkMainOff->value(), f.mainOff ? 0 : 2) << f.worker;
        }
        // one in three, loosely: neither none nor all
        EXPECT_GT(ticked, drawn / 8) << f.worker;
        EXPECT_LT(ticked, drawn * 2 / 3) << f.worker;
    }
}

namespace {

struct Twin {
    const char* label;
    const char* toggle;
    const char* array;
    int first, last;
};

const Twin Twins[] = {
    {"lblCell1Reset", "Cell1AllOn", "chkCell", 18, 26}, {"lblCell2Reset", "Cell2AllOn", "chkCell", 0, 8},
    {"lblWildreset", "WildAllOn", "chkCell", 27, 35},   {"lblFreakReset", "FreakAllOn", "chkFreak", 0, 8},
    {"lblXtra2Reset", "Xtra2AllOn", "chkXtra2", 0, 8},  {"lblSparkReset", "SparkAllOn", "chkSpark", 0, 8},
    {"lblItemp2Reset", "Itemp2AllOn", "chkItemp2", 0, 8}, {"lblJunkReset", "JunkAllOn", "chkJunk", 0, 8},
    {"lblSinReset", "SinAllOn", "chkSin", 0, 8},        {"lblXtraReset", "XtraAllOn", "chkXtra", 0, 8},
    {"lblSimpleReset", "SimpleAllOn", "chkSimple", 0, 8}, {"lblSimple1Reset", "Simple1AllOn", "chkSimple1", 0, 8},
    {"lblSwitchReset", "SwtAllOn", "chkSwt", 0, 8},
};

} // namespace

// Every twin ticks all its boxes at its first press, unticks them at the
// next, whatever the boxes hold in between, touches nothing else and starts
// no run; "}" keeps chkCell(18) unticked.
TEST(FamilyTwins, EachTwinTogglesAllItsBoxesInTurn) {
    for (const Twin& tw : Twins) {
        Loaded t;
        const bool cell1 = std::string(tw.label) == "lblCell1Reset";
        for (int press = 1; press <= 3; ++press) {
            // a fill in between does not change the alternation
            if (press == 2) t.p.f1.check(tw.array, tw.first + 1).setValue(0);
            auto before = t.snap();
            EXPECT_FALSE(t.startsRun(std::string("press ") + tw.label + " 1 0")) << tw.label;
            const int want = press % 2 == 1 ? 1 : 0;
            for (int k = tw.first; k <= tw.last; ++k)
                EXPECT_EQ(t.p.f1.check(tw.array, k).value(), cell1 && k == 18 ? 0 : want) << tw.label << " " << k;
            EXPECT_EQ(t.q(std::string("var ") + tw.toggle + "\n"), want ? "True\n" : "False\n");
            std::set<std::string> allowed;
            for (int k = tw.first; k <= tw.last; ++k) allowed.insert(box(tw.array, k));
            for (const std::string& c : changedSettings(before, t.snap()))
                EXPECT_TRUE(allowed.count(c)) << tw.label << " changed " << c;
        }
    }
}

TEST(FamilyTwins, APressDuringARunOnlyStopsItAndKeepsTheAlternation) {
    Loaded t;
    t.q("click lblSinReset\n"); // all on
    t.q("click lblXtraReset\n");
    EXPECT_EQ(t.q("at 1 click lblSinReset\nclick cmdStart\nyields\nvar Idle\nvar SinAllOn\n"), "1\nTrue\nTrue\n");
    for (int k = 0; k <= 8; ++k) EXPECT_EQ(t.p.f1.chkSin[k].value(), 1);
    // the stopped press is done by the next one; the other twin is independent
    t.q("click lblSinReset\n");
    for (int k = 0; k <= 8; ++k) EXPECT_EQ(t.p.f1.chkSin[k].value(), 0);
    t.q("click lblXtraReset\n");
    for (int k = 0; k <= 8; ++k) EXPECT_EQ(t.p.f1.chkXtra[k].value(), 0);
    // the defaults command does not reset the alternation
    t.q("click lblFreakReset\nclick mnuReset\nclick lblFreakReset\n");
    for (int k = 0; k <= 8; ++k) EXPECT_EQ(t.p.f1.chkFreak[k].value(), 0);
}
