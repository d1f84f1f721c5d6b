// The group randomiser commands and the clearing of all marks.
#include "tests/unit/families_fixture.h"

using namespace famtest;

namespace {

// One row per command under test: its name as given to "call", whether it starts a run, the
// CurrentParam it must leave, and the parameters and box prefixes it alone may change.
struct Command {
    const char* name;
    bool run;
    int current;            // CurrentParam afterwards, -1 unchanged
    std::vector<int> params; // parameters the command may write
    std::vector<std::string> boxes; // prefixes of the boxes it may write
};

// Inclusive at both ends, so range(334, 339) gives the six numbers 334 to 339; it is empty when a
// is above b.
std::vector<int> range(int a, int b) {
    std::vector<int> v;
    for (int n = a; n <= b; ++n) v.push_back(n);
    return v;
}

// Built once on the first call. The JunkParamsDummy row gets its list from a lambda: the 45
// numbers 237 to 281, then 283, 284, 285 and 210.
const std::vector<Command>& commands() {
    static const std::vector<Command> c = {
        {"Label110_Click", true, 147, {86, 87, 88, 147}, {}},
        {"Label125a_Click", true, 154, {12, 13, 97, 99, 114, 133, 142, 148, 149, 103, 104, 105, 106, 107, 108, 109, 110,
                                       112, 71, 72, 84, 85, 125, 134, 135, 150, 152, 23, 93, 95, 96, 122, 123, 128, 129,
                                       140, 70, 127, 130, 136, 141, 143, 151, 153, 154}, {}},
        {"MainHDummy", true, 69, {137, 328, 60, 98, 329, 145, 211, 69}, {"chkCell(", "chkMainOff", "chkMainH"}},
        {"MainHDummy1", true, 211, {145, 293, 211}, {}},
        {"MainHDummy2", true, 328, {329, 60, 137, 98, 328}, {"chkMainH"}},
        {"Label24_Click", true, 292, {121, 292}, {"chkXtra2(", "chkCell(", "chkMainOff"}},
        {"OrxPlusDummy", true, 175, {17, 18, 174, 175}, {}},
        {"XPlusDummy", true, 367, {166, 167, 168, 229, 226, 227, 228, 224, 225, 218, 367}, {}},
        {"XLPlusDummy", true, 145, {216, 217, 222, 190, 223, 144, 145}, {}},
        {"XLLPlusDummy", true, 145, {216, 222, 190, 223, 144, 145}, {}},
        {"OrxPlusDummy1", true, 68, {63, 64, 17, 18, 15, 86, 87, 88, 229, 226, 227, 111, 121, 292, 60, 359, 145, 61, 171,
                                     68}, {}},
        {"AndMixDummy", true, 326, {323, 324, 325, 326}, {}},
        {"Label55_Click", true, 285, {283, 284, 285, 210}, {"chkJunkOn"}},
        {"JunkParamsDummy", false, 285, [] { auto v = range(237, 281); v.insert(v.end(), {283, 284, 285, 210}); return v; }(),
         {"chkJunkOn"}},
        {"Label79_Click", true, 91, {126, 131, 89, 91}, {}},
        {"ShiftDummy1", true, -1, range(334, 339), {}},
        {"ShiftDummy2", true, -1, range(340, 345), {}},
        {"SparkItempDummy", true, 371, {100, 94, 371}, {"chkSpark(", "chkItemp2("}},
        {"XtraDummy", true, 172, {92, 20, 24, 146, 115, 172}, {}},
    };
    return c;
}

// An item is allowed if it is the caption or the Fine entry of a listed parameter, or if it starts
// with a listed box prefix. rfind(b, 0) == 0 is a prefix test, so "chkCell(" admits
// "chkCell(3).value".
bool allowed(const Command& c, const std::string& item) {
    for (int n : c.params) {
        const std::string s = std::to_string(n);
        if (item == "lblfine(" + s + ").caption" || item == "Fine(" + s + ")") return true;
    }
    for (const std::string& b : c.boxes)
        if (item.rfind(b, 0) == 0) return true;
    return false;
}

} // namespace

// Each command writes only its own parameters and boxes, leaves the
// expected current parameter and starts a run when it should; during a run
// a guarded command only stops it.
TEST(GroupCommands, EachCommandDrawsItsGroup) {
    // Three seeds per command, and each seed must show at least one change, so a command cannot
    // pass by writing nothing.
    for (const Command& c : commands()) {
        for (uint64_t seed = 1; seed <= 3; ++seed) {
            Loaded t(seed);
            // A start value of 5 lets a row with current = -1 check that the command left
            // CurrentParam alone.
            t.p.CurrentParam = 5;
            auto before = t.snap();
            EXPECT_EQ(t.startsRun(std::string("call ") + c.name), c.run) << c.name;
            auto after = t.snap();
            std::set<std::string> ch = changedSettings(before, after);
            EXPECT_FALSE(ch.empty()) << c.name;
            for (const std::string& item : ch)
                EXPECT_TRUE(allowed(c, item) || item == "lblfine(58).back") << c.name << " changed " << item;
            EXPECT_EQ(t.p.CurrentParam, c.current < 0 ? 5 : c.current) << c.name;
        }
        // Only commands that start a run are checked while a run is going on.
        if (!c.run) continue;
        Loaded t;
        auto before = t.snap();
        EXPECT_EQ(t.q(std::string("at 1 call ") + c.name + "\nclick cmdStart\nyields\nvar Idle\n"), "1\nTrue\n") << c.name;
        EXPECT_TRUE(changedSettings(before, t.snap()).empty()) << c.name;
    }
}

// Each seed starts a run with a Stop queued at the first yield, then calls ShiftDummy1, and does
// the same for ShiftDummy2. Twelve parameters over twenty seeds give 240 draws, which must fall
// within -25..25 with matching captions.
TEST(GroupCommands, ShiftRowsDrawWithinTwentyFive) {
    std::set<int> seen;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        Loaded t(seed);
        t.q("at 1 click cmdStart\ncall ShiftDummy1\nat 1 click cmdStart\ncall ShiftDummy2\n");
        for (int n = 334; n <= 345; ++n) {
            EXPECT_GE(t.p.Fine[n], -25);
            EXPECT_LE(t.p.Fine[n], 25);
            EXPECT_EQ(t.p.f1.lblfine[n].caption(), std::to_string(t.p.Fine[n]));
            seen.insert(t.p.Fine[n]);
        }
    }
    // With 51 possible values, the lower end must be reached (-25 or -24), and more than 30
    // distinct values must appear.
    EXPECT_TRUE(seen.count(-25) || seen.count(-24));
    EXPECT_GT(seen.size(), 30u);
}

TEST(GroupCommands, BoxSwitchesAndTheJunkWeight) {
    // chkMainOff: unticked, ticked and greyed become ticked, unticked, ticked
    for (auto [from, to] : {std::pair{0, 1}, {1, 0}, {2, 1}}) {
        Loaded t;
        // The values 0, 1 and 2 are unticked, ticked and greyed; a greyed box must come out
        // ticked.
        t.p.f1.chkMainOff->setValue(static_cast<int16_t>(from));
        EXPECT_TRUE(t.startsRun("call MainOffDummy"));
        EXPECT_EQ(t.p.f1.chkMainOff->value(), to);
    }
    // "ins" ticks chkJunkOn; its click rule lifts a junk weight of 0 to 1
    Loaded t;
    t.p.f1.chkJunkOn->setValue(0);
    // Setting the junk weight to 0 lets the click rule's lift to 1 show.
    t.p.setFine(210, 0);
    t.startsRun("click Label55");
    EXPECT_EQ(t.p.f1.chkJunkOn->value(), 1);
    EXPECT_EQ(t.p.Fine[210], 1);
    // The box is now ticked from the first click, so a second click must leave the weight at 0.
    t.p.setFine(210, 0);
    t.startsRun("click Label55");
    EXPECT_EQ(t.p.Fine[210], 0); // the box was already ticked: no click rule
    // MainH commands leave chkMainH ticked, MainHDummy also chkMainOff unticked
    t.p.f1.chkMainOff->setValue(1);
    t.startsRun("call MainHDummy");
    EXPECT_EQ(t.p.f1.chkMainH->value(), 1);
    EXPECT_EQ(t.p.f1.chkMainOff->value(), 0);
    EXPECT_EQ(t.p.f1.chkCell[0].value(), 0);
}

// "<" acts during a run: the zone parameters change and the run goes on.
TEST(GroupCommands, ZoneDrawsActLiveDuringARun) {
    Loaded t;
    // A value no draw is expected to give, so any draw changes it.
    t.p.setFine(154, 123456);
    // Label125 is queued at the first yield and a Stop at the second. A yield count of 2 shows
    // that the run kept going past the zone draw, and CurrentParam ends on 154.
    EXPECT_EQ(t.q("at 1 click Label125\nat 2 click cmdStart\nclick cmdStart\nyields\nvar CurrentParam\n"), "2\n154\n");
    EXPECT_NE(t.p.Fine[154], 123456);
}

// Clearing the marks: every markable fine label and twenty family labels
// get their plain look; flags, swatches and the four other family labels keep theirs.
TEST(MarksClear, ClearsFineAndFamilyMarksButKeepsStateColours) {
    Loaded t;
    const std::vector<std::string> cleared = {
        "lblSimple1", "lblSimple", "lblSpark", "lblXtra2", "lblItemp2", "lblFreak", "lblWild",
        "lblCell1", "lblRandom", "lblCell2", "lblSurvive", "lblBirth", "lblRebirth", "lblDeath",
        "lblMixAuto", "lblDistance", "lblXXRnd", "lblClChoice", "Label67", "lblXrnd"};
    const std::vector<std::string> kept = {"lblSwitch", "lblJunk", "lblSin", "lblXtra"};
    for (const auto& n : cleared) t.mark(n);
    for (const auto& n : kept) t.mark(n);
    // Every markable fine label gets the mark look; flag and swatch parameters are skipped.
    for (int n = 0; n < FineCount; ++n) {
        if (isFlagParam(n) || isSwatch(n)) continue;
        t.p.f1.lblfine[n].setBackColor(FineMarkBack);
        t.p.f1.lblfine[n].setForeColor(0);
    }
    t.p.f1.lblfine[52].setBackColor(FlagOn);
    t.p.f1.lblfine[400].setBackColor(FlagOn);
    auto mid = t.snap();
    // during a run nothing is cleared
    EXPECT_EQ(t.q("at 1 call FinetuneMarksClear\nclick cmdStart\nyields\nvar Idle\n"), "1\nTrue\n");
    EXPECT_TRUE(changedSettings(mid, t.snap()).empty());
    EXPECT_FALSE(t.startsRun("call FinetuneMarksClear"));
    for (int n = 0; n < FineCount; ++n) {
        if (isFlagParam(n) || isSwatch(n)) continue;
        EXPECT_EQ(t.p.f1.lblfine[n].backColor(), FineNormalBack) << n;
        // Range parameters get RangeFore back, and all other cleared labels get FineNormalFore.
        EXPECT_EQ(t.p.f1.lblfine[n].foreColor(), isRangeParam(n) ? RangeFore : FineNormalFore) << n;
    }
    EXPECT_EQ(t.p.f1.lblfine[52].backColor(), FlagOn);
    EXPECT_EQ(t.p.f1.lblfine[400].backColor(), FlagOn);
    for (const auto& n : cleared) EXPECT_FALSE(t.marked(n)) << n;
    for (const auto& n : kept) EXPECT_TRUE(t.marked(n)) << n;
    // A second clear changes nothing.
    auto once = t.snap();
    t.q("call FinetuneMarksClear\n");
    EXPECT_TRUE(changedSettings(once, t.snap()).empty());
}
