// The life rules' group commands and the mix tables.
#include "tests/unit/families_fixture.h"

using namespace famtest;

namespace {

// Reads the numbers printed by a "table" query, in order, stopping at the first token that is not
// an integer.
std::vector<int> entries(Loaded& t, const std::string& table) {
    std::istringstream is(t.q("table " + table + "\n"));
    std::vector<int> v;
    for (int x; is >> x;) v.push_back(x);
    return v;
}

// The order matches Case.table, where 0 is SurviveMix and 3 is DeathMix.
const char* const MixTables[] = {"SurviveMix", "BirthMix", "ReBirthMix", "DeathMix"};

} // namespace

// Each mix randomiser draws within 0 .. MixRange - 1 and makes "Q" opaque;
// the single-table commands change only their table and start a run.
TEST(MixTables, RandomisersDrawBelowTheRange) {
    struct Case {
        const char* command;
        int table; // -1: all four
    };
    // Mix draws all four tables and starts no run; each other command draws one table and starts a
    // run.
    for (Case c : {Case{"Mix", -1}, Case{"MixA", 0}, Case{"MixS", 1}, Case{"MixD", 2}, Case{"MixF", 3}})
        for (int range : {1, 13, 99}) {
            std::set<int> seen;
            for (uint64_t seed = 1; seed <= 4; ++seed) {
                // Adding range to the seed gives each range its own seeds.
                Loaded t(seed + range);
                // Caption 390 sets the range that draws must stay below.
                t.p.f1.lblfine[390].setCaption(std::to_string(range));
                // -7 cannot come from any draw, so a table left untouched still holds it.
                t.p.SurviveMix.fill(-7);
                t.p.BirthMix.fill(-7);
                t.p.ReBirthMix.fill(-7);
                t.p.DeathMix.fill(-7);
                const bool run = t.startsRun(std::string("call ") + c.command);
                EXPECT_EQ(run, c.table >= 0) << c.command;
                EXPECT_EQ(t.label("lblMix").backStyle(), 1);
                for (int i = 0; i < 4; ++i)
                    for (int v : entries(t, MixTables[i])) {
                        if (c.table >= 0 && c.table != i) {
                            EXPECT_EQ(v, -7) << c.command << " wrote " << MixTables[i];
                            continue;
                        }
                        EXPECT_GE(v, 0);
                        EXPECT_LT(v, range);
                        seen.insert(v);
                    }
            }
            // A range of 1 allows only 0; with 13, four seeds must give more than five distinct
            // values.
            if (range == 1) { EXPECT_EQ(seen, std::set<int>{0}); }
            if (range == 13) { EXPECT_GT(seen.size(), 5u); }
        }
}

TEST(MixTables, ResetRestoresTheDefaultsAndHidesTheIndicator) {
    Loaded t;
    t.q("call Mix\n");
    for (int k = 0; k <= 8; ++k) t.p.f1.chkBirth[k].setValue(1);
    EXPECT_FALSE(t.startsRun("call MixReset"));
    // The defaults are 2 for SurviveMix, 1 for BirthMix and 0 for the other two tables, nine
    // entries each.
    EXPECT_EQ(entries(t, "SurviveMix"), std::vector<int>(9, 2));
    EXPECT_EQ(entries(t, "BirthMix"), std::vector<int>(9, 1));
    EXPECT_EQ(entries(t, "ReBirthMix"), std::vector<int>(9, 0));
    EXPECT_EQ(entries(t, "DeathMix"), std::vector<int>(9, 0));
    EXPECT_EQ(t.label("lblMix").backStyle(), 0);
    for (int k = 0; k <= 8; ++k) EXPECT_EQ(t.p.f1.chkBirth[k].value(), 1);
    // with the defaults already there it still hides the indicator
    t.label("lblMix").setBackStyle(1);
    t.q("call MixReset\n");
    EXPECT_EQ(t.label("lblMix").backStyle(), 0);
    // during a run the guarded mix commands only stop it
    for (const char* c : {"MixReset", "MixA", "MixF", "AllReset"}) {
        // Drawing the tables first means that a reset during the run would show up as a change.
        t.q("call Mix\n");
        auto before = t.snap();
        EXPECT_EQ(t.q(std::string("at 1 call ") + c + "\nclick cmdStart\nyields\nvar Idle\n"), "1\nTrue\n") << c;
        EXPECT_EQ(changedSettings(before, t.snap()), std::set<std::string>{}) << c;
    }
}

TEST(LifeRules, GroupCommandsFillTheirBoxes) {
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        Loaded t(seed);
        for (int k = 0; k <= 8; ++k) t.p.f1.chkDeath[k].setValue(2);
        auto before = t.snap();
        EXPECT_TRUE(t.startsRun("click lblAllLife1"));
        for (const std::string& c : changedSettings(before, t.snap()))
            EXPECT_TRUE(c.rfind("chkSurvival(", 0) == 0 || c.rfind("chkBirth(", 0) == 0 ||
                        c.rfind("chkReBirth(", 0) == 0)
                << c;
        for (int k = 0; k <= 8; ++k) EXPECT_EQ(t.p.f1.chkDeath[k].value(), 2);
        // lblAllLife leaves chkBirth(0) unticked and every Death box at 0 or 1.
        EXPECT_TRUE(t.startsRun("click lblAllLife"));
        EXPECT_EQ(t.p.f1.chkBirth[0].value(), 0);
        for (int k = 0; k <= 8; ++k) EXPECT_LE(t.p.f1.chkDeath[k].value(), 1);
    }
    Loaded t;
    t.q("call Mix\n");
    for (const char* a : {"chkSurvival", "chkBirth", "chkReBirth", "chkDeath"})
        for (int k = 0; k <= 8; ++k) t.p.f1.check(a, k).setValue(1);
    auto before = t.snap();
    EXPECT_FALSE(t.startsRun("call AllReset"));
    for (const char* a : {"chkSurvival", "chkBirth", "chkReBirth", "chkDeath"})
        for (int k = 0; k <= 8; ++k) EXPECT_EQ(t.p.f1.check(a, k).value(), 0);
    for (const std::string& c : changedSettings(before, t.snap())) EXPECT_NE(c.find(").value"), std::string::npos) << c;
}
