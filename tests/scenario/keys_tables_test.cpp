// The key-code table and the character table, case by case: what each key
// reaches, whether it starts a run, and what it does while a run is going.
#include <gtest/gtest.h>

#include "tests/unit/defaults_support.h"

#include <string>
#include <vector>

#include "tests/driver/driver.h"

namespace {

std::string num(long long v) { return std::to_string(v); }

// How the first table test checks a row: Up and Down rows must make n the current parameter and
// change Fine(n); Rnd rows must only make n the current parameter, since a draw may repeat the old
// value; Call rows must leave both programs identical; Other rows are checked only for whether a
// run starts.
enum class Reach {
    Up,   // one step up of n
    Down, // one step down of n
    Rnd,  // SRnd ..., n the last index
    Call, // the named command (a stand-in for now)
    Other // checked by its own test
};
// What the second table test expects when the key arrives with Idle False: Stops rows leave the
// Fine table, the current parameter and the canvas unchanged with Idle True; Applies rows need
// only Idle True, since the preset writes Fine; Acts rows keep Idle False.
enum class During {
    Stops,   // during a run: only Idle := True
    Applies, // a preset: applied, and Idle := True
    Acts     // acts at once, Idle untouched
};

// One row of the key tables: code is a key code sent by keydown, or a character code sent by
// keypress when shift is Char; n is the Fine index that Up, Down and Rnd rows reach; name is the
// command a Call row is compared with; run tells whether the stroke, sent while idle, starts a
// run.
struct KeyCase {
    // Outside Char, shift follows the table's sections: 0 plain, 1 Shift, 2 Ctrl, 3 Shift+Ctrl, 4
    // Alt.
    int code, shift; // shift -1: a typed character
    Reach reach;
    int n;
    const char* name;
    bool run;
    During during;
};

// Short names keep each table row to a fraction of a line.
constexpr Reach Up = Reach::Up, Dn = Reach::Down, Rnd = Reach::Rnd, Call = Reach::Call, Oth = Reach::Other;
constexpr During S = During::Stops, A = During::Applies, Now = During::Acts;
constexpr int Char = -1;

// Both table tests walk every row, each in a fresh program, so a new key only needs its row here.
// Rows that share a target, such as codes 49 and 97 both stepping Fine 8 up, are listed separately
// because each code is sent on its own. Other rows only get the run and during-a-run checks.
const KeyCase Cases[] = {
    // plain keys
    {8, 0, Call, 0, "lblFreak_MouseDown", false, S}, {19, 0, Rnd, 312, "", true, S},
    {33, 0, Up, 282, "", true, S}, {34, 0, Up, 286, "", true, S},
    {35, 0, Call, 0, "lblItemp2_MouseDown", false, S}, {36, 0, Call, 0, "lblSpark_MouseDown", false, S},
    {45, 0, Call, 0, "Label55_Click", false, S}, {46, 0, Call, 0, "Label67_MouseDown", false, S},
    {48, 0, Call, 0, "MainHDummy", false, S}, {96, 0, Call, 0, "MainHDummy", false, S},
    {49, 0, Up, 8, "", true, S}, {97, 0, Up, 8, "", true, S}, {50, 0, Up, 9, "", true, S},
    {51, 0, Up, 10, "", true, S}, {52, 0, Up, 386, "", true, S}, {100, 0, Up, 386, "", true, S},
    {53, 0, Up, 218, "", true, S}, {54, 0, Up, 15, "", true, S}, {55, 0, Call, 0, "XPlusDummy", false, S},
    {56, 0, Call, 0, "lblXtra_MouseDown", false, S}, {105, 0, Call, 0, "lblSin_MouseDown", false, S},
    {65, 0, Call, 0, "lblSurvive_MouseDown", false, S}, {66, 0, Rnd, 301, "", true, S},
    {68, 0, Call, 0, "lblRebirth_MouseDown", false, S}, {69, 0, Call, 0, "lblSimple1_MouseDown", false, S},
    {70, 0, Call, 0, "lblDeath_MouseDown", false, S}, {71, 0, Rnd, 297, "", false, Now},
    {74, 0, Call, 0, "lblWild_MouseDown", false, S}, {75, 0, Oth, 0, "", true, S},
    {76, 0, Call, 0, "lblJunk_MouseDown", false, S}, {77, 0, Up, 319, "", true, S},
    {79, 0, Call, 0, "lblSwitch_MouseDown", false, S}, {80, 0, Up, 69, "", true, S}, {81, 0, Oth, 0, "", true, S},
    {82, 0, Call, 0, "lblAllLife_Click", false, S}, {83, 0, Call, 0, "lblBirth_MouseDown", false, S},
    {84, 0, Up, 210, "", true, S}, {85, 0, Call, 0, "lblSimple_MouseDown", false, S},
    {86, 0, Rnd, 179, "", true, S}, {87, 0, Up, 294, "", true, S}, {89, 0, Up, 116, "", true, S},
    {107, 0, Call, 0, "OrxPlusDummy", false, S}, {111, 0, Call, 0, "XtraDummy", false, S},
    {112, 0, Up, 3, "", true, S}, {113, 0, Up, 2, "", true, S}, {114, 0, Up, 1, "", true, S},
    {115, 0, Up, 4, "", true, S}, {116, 0, Up, 19, "", false, S}, {117, 0, Up, 0, "", true, S},
    {118, 0, Up, 5, "", true, S}, {119, 0, Up, 6, "", true, S}, {120, 0, Up, 7, "", true, S},
    {122, 0, Oth, 0, "", true, S}, {123, 0, Oth, 0, "", true, S},
    // Shift
    {8, 1, Call, 0, "lblFreakReset_Click", false, S}, {33, 1, Rnd, 282, "", true, S},
    {34, 1, Rnd, 286, "", true, S}, {35, 1, Call, 0, "lblItemp2Reset_Click", false, S},
    {36, 1, Call, 0, "lblSparkReset_Click", false, S}, {46, 1, Oth, 0, "", false, S},
    {48, 1, Call, 0, "MainHDummy1", false, S}, {49, 1, Rnd, 8, "", true, S}, {98, 1, Rnd, 9, "", true, S},
    {51, 1, Rnd, 10, "", true, S}, {52, 1, Up, 387, "", true, S}, {53, 1, Rnd, 218, "", true, S},
    {54, 1, Rnd, 173, "", true, S}, {55, 1, Call, 0, "XLPlusDummy", false, S},
    {56, 1, Call, 0, "lblXtraReset_Click", false, S}, {57, 1, Call, 0, "lblSinReset_Click", false, S},
    {65, 1, Call, 0, "SparkItempDummy", false, S}, {66, 1, Rnd, 64, "", true, S}, {68, 1, Up, 179, "", true, S},
    {69, 1, Call, 0, "lblSimple1Reset_Click", false, S}, {70, 1, Rnd, 376, "", true, S},
    {71, 1, Oth, 0, "", false, Now}, {74, 1, Call, 0, "lblWildReset_Click", false, S},
    {75, 1, Call, 0, "lblXtra2Reset_Click", false, S}, {76, 1, Call, 0, "lblJunkReset_Click", false, S},
    {77, 1, Rnd, 319, "", true, S}, {78, 1, Rnd, 385, "", true, S},
    {79, 1, Call, 0, "lblSwitchReset_Click", false, S}, {80, 1, Rnd, 69, "", true, S},
    {81, 1, Call, 0, "MixReset", false, S}, {82, 1, Call, 0, "lblAllLife1_Click", false, S},
    {83, 1, Up, 90, "", true, S}, {84, 1, Rnd, 210, "", true, S}, {85, 1, Call, 0, "lblSimpleReset_Click", false, S},
    {86, 1, Oth, 0, "", false, S}, {87, 1, Rnd, 294, "", true, S}, {88, 1, Oth, 0, "", false, S},
    {89, 1, Rnd, 116, "", true, S}, {90, 1, Oth, 0, "", true, S}, {112, 1, Rnd, 12, "", true, S},
    {113, 1, Rnd, 13, "", true, S}, {114, 1, Rnd, 97, "", true, S}, {115, 1, Rnd, 99, "", true, S},
    {116, 1, Rnd, 114, "", true, S}, {117, 1, Rnd, 133, "", true, S}, {118, 1, Rnd, 142, "", true, S},
    {119, 1, Rnd, 148, "", true, S}, {120, 1, Rnd, 149, "", true, S}, {122, 1, Oth, 0, "", false, S},
    {123, 1, Oth, 0, "", false, S},
    // Ctrl
    {8, 2, Rnd, 139, "", true, S}, {33, 2, Dn, 282, "", true, S}, {34, 2, Dn, 286, "", true, S},
    {35, 2, Up, 94, "", true, S}, {36, 2, Up, 100, "", true, S}, {45, 2, Oth, 0, "", true, S},
    {48, 2, Call, 0, "MainHDummy2", false, S}, {49, 2, Dn, 8, "", true, S}, {97, 2, Dn, 8, "", true, S},
    {50, 2, Dn, 9, "", true, S}, {51, 2, Dn, 10, "", true, S}, {52, 2, Up, 378, "", true, S},
    {53, 2, Dn, 218, "", true, S}, {54, 2, Dn, 15, "", true, S}, {55, 2, Call, 0, "XLLPlusDummy", false, S},
    {56, 2, Call, 0, "ShiftDummy1", false, S}, {57, 2, Call, 0, "ShiftDummy2", false, S},
    {65, 2, Rnd, 391, "", true, S} /* seven draws, then "R" */, {67, 2, Oth, 0, "", true, S}, {68, 2, Rnd, 171, "", true, S},
    {69, 2, Up, 356, "", true, S}, {70, 2, Rnd, 61, "", true, S}, {71, 2, Oth, 0, "", false, Now},
    {72, 2, Up, 293, "", true, S}, {73, 2, Oth, 0, "", true, S}, {74, 2, Rnd, 121, "", true, S},
    {75, 2, Rnd, 292, "", true, S}, {76, 2, Up, 362, "", true, S}, {77, 2, Dn, 319, "", true, S},
    {78, 2, Oth, 0, "", true, S}, {79, 2, Up, 357, "", true, S}, {80, 2, Dn, 69, "", true, S},
    {81, 2, Up, 383, "", true, S}, {82, 2, Rnd, 28, "", true, S}, {83, 2, Rnd, 61, "", true, S},
    {84, 2, Dn, 210, "", true, S}, {85, 2, Up, 346, "", true, S}, {86, 2, Rnd, 32, "", true, S},
    {87, 2, Dn, 294, "", true, S}, {88, 2, Oth, 0, "", true, S}, {89, 2, Dn, 116, "", true, S},
    {90, 2, Oth, 0, "", true, S}, {112, 2, Dn, 3, "", true, S}, {113, 2, Dn, 2, "", true, S},
    {114, 2, Dn, 1, "", true, S}, {115, 2, Dn, 4, "", true, S}, {116, 2, Dn, 19, "", false, S},
    {117, 2, Dn, 0, "", true, S}, {118, 2, Dn, 5, "", true, S}, {119, 2, Dn, 6, "", true, S},
    {120, 2, Dn, 7, "", true, S}, {122, 2, Up, 179, "", true, S}, {123, 2, Rnd, 68, "", true, S},
    // Shift+Ctrl: presets and reset labels (their writes are checked elsewhere)
    {8, 3, Oth, 0, "", false, S}, {33, 3, Oth, 0, "", false, S}, {34, 3, Oth, 0, "", false, S},
    {48, 3, Oth, 0, "", false, S}, {49, 3, Oth, 0, "", false, S}, {50, 3, Oth, 0, "", false, S},
    {51, 3, Oth, 0, "", false, S}, {100, 3, Oth, 0, "", false, S}, {53, 3, Oth, 0, "", false, S},
    {54, 3, Oth, 0, "", false, S}, {55, 3, Oth, 0, "", false, S}, {56, 3, Oth, 0, "", false, S},
    {57, 3, Oth, 0, "", false, S}, {65, 3, Oth, 0, "", false, A}, {66, 3, Oth, 0, "", false, S},
    {68, 3, Oth, 0, "", false, A}, {69, 3, Oth, 0, "", false, A}, {70, 3, Oth, 0, "", false, S},
    {72, 3, Oth, 0, "", false, S}, {73, 3, Oth, 0, "", false, S}, {77, 3, Oth, 0, "", false, S},
    {78, 3, Oth, 0, "", false, A}, {80, 3, Oth, 0, "", false, S}, {81, 3, Call, 0, "lblMix_MouseDown", false, S},
    {83, 3, Oth, 0, "", false, A}, {84, 3, Oth, 0, "", false, S}, {85, 3, Oth, 0, "", false, A},
    {86, 3, Call, 0, "FinetuneMarksClear", false, S}, {87, 3, Oth, 0, "", false, S}, {88, 3, Oth, 0, "", false, S},
    {89, 3, Oth, 0, "", false, S}, {90, 3, Oth, 0, "", false, S}, {112, 3, Rnd, 245, "", true, S},
    {113, 3, Rnd, 254, "", true, S}, {114, 3, Rnd, 263, "", true, S}, {115, 3, Rnd, 272, "", true, S},
    {116, 3, Rnd, 281, "", true, S},
    // Alt
    {45, 4, Oth, 0, "", true, S}, {49, 4, Call, 0, "MainOffDummy", false, S},
    {97, 4, Call, 0, "MainOffDummy", false, S}, {65, 4, Call, 0, "MixA", false, S}, {67, 4, Oth, 0, "", true, S},
    {68, 4, Call, 0, "MixD", false, S}, {70, 4, Call, 0, "MixF", false, S}, {73, 4, Oth, 0, "", true, S},
    {81, 4, Rnd, 391, "", true, S}, {86, 4, Oth, 0, "", true, S}, {87, 4, Call, 0, "MixS", false, S},
    // characters
    {27, Char, Oth, 0, "", false, S}, {39, Char, Oth, 0, "", true, S}, {42, Char, Call, 0, "Label79_Click", false, S},
    {45, Char, Call, 0, "Label24_Click", false, S}, {58, Char, Call, 0, "OrxPlusDummy1", false, S},
    {59, Char, Call, 0, "AndMixDummy", false, S}, {60, Char, Call, 0, "Label125a_Click", false, S},
    {62, Char, Up, 138, "", true, S}, {67, Char, Call, 0, "lblResetWeight_MouseDown", false, S},
    {72, Char, Call, 0, "lblCell2Reset_Click", false, S}, {73, Char, Call, 0, "lblXrndReset_Click", false, S},
    {92, Char, Call, 0, "Label110_Click", false, S}, {95, Char, Oth, 0, "", true, S},
    {99, Char, Oth, 0, "", true, S}, {104, Char, Call, 0, "lblCell2_MouseDown", false, S},
    {105, Char, Call, 0, "lblXrnd_MouseDown", false, S}, {110, Char, Oth, 0, "", true, S},
    {123, Char, Call, 0, "lblCell1_MouseDown", false, S}, {124, Char, Oth, 0, "", false, S},
    {125, Char, Call, 0, "lblCell1Reset_Click", false, S}, {167, Char, Rnd, 220, "", true, S},
    {189, Char, Rnd, 230, "", true, S},
};

// Char rows become a keypress of the character and all others a keydown with the row's shift
// state, so each row reaches one table only.
std::string stroke(const KeyCase& c) {
    if (c.shift == Char) return "keypress " + num(c.code) + "\n";
    return "keydown " + num(c.code) + " " + num(c.shift) + "\n";
}
// Label added to each failure so the failing row can be found.
std::string what(const KeyCase& c) { return "code " + num(c.code) + " shift " + num(c.shift); }

// The whole visible state of the program, for comparing two programs (the
// folder differs from program to program and is left out).
std::map<std::string, std::string> wholeState(cx::Driver& d) {
    auto state = cx::defaults_test::snapshot(d.program());
    state.erase("var CurrentFile");
    state.erase("var ProgramFolder");
    state.erase("var LastShift"); // the key handler keeps the shift state of every key
    // Adds the answers to these queries, keyed by the query text, so the Fine table, the four mix
    // tables, the weight table, the current parameter, Idle and the canvas hash are compared as
    // well.
    for (const char* q : {"table Fine", "var CurrentParam", "var Idle", "hash canvas", "table SurviveMix",
                          "table BirthMix", "table ReBirthMix", "table DeathMix", "table RndWeightTab"})
        state[q] = d.run(std::string(q) + "\n");
    return state;
}

// Each row gets its own freshly loaded program, so no row's writes or draws reach the next.
TEST(KeyTables, EachKeyReachesItsCommandAndStartsARunOnlyWhereItShould) {
    for (const KeyCase& c : Cases) {
        cx::Driver d;
        d.run("load\n");
        cx::Program& p = d.program();
        // Only Up and Down rows record Fine(n) beforehand, since only they must change it.
        const int32_t old = (c.reach == Up || c.reach == Dn) ? p.Fine[c.n] : 0;
        // a run that a key starts is stopped at its first yield
        const std::string yields = d.run("at 1 click cmdStart\n" + stroke(c) + "yields\n");
        // Call rows skip this check: every one of them has run set to false, and their run count
        // is compared with the direct call below instead.
        if (c.reach != Call) { EXPECT_EQ(yields, c.run ? "1\n" : "0\n") << what(c); }
        switch (c.reach) {
        case Up:
        case Dn:
            EXPECT_EQ(p.CurrentParam, c.n) << what(c);
            EXPECT_NE(p.Fine[c.n], old) << what(c);
            break;
        // A random draw can land on the old value, so only the current parameter is checked.
        case Rnd: EXPECT_EQ(p.CurrentParam, c.n) << what(c); break;
        case Call: {
            // the key does exactly what its command does when called directly
            // (a press is a left press without modifiers), random draws included
            cx::Driver ref;
            ref.run("load\n");
            // Only names containing _MouseDown get the two press arguments; Click handlers, resets
            // and the other commands are called with none.
            const std::string args = std::string(c.name).find("_MouseDown") != std::string::npos ? " 1 0" : "";
            const std::string refYields = ref.run("at 1 click cmdStart\ncall " + std::string(c.name) + args + "\nyields\n");
            EXPECT_EQ(yields, refYields) << what(c);
            const auto differs = cx::defaults_test::changed(wholeState(d), wholeState(ref));
            // The message, with the first differing entry, is streamed only when the check fails,
            // so begin() is dereferenced only on a non-empty result.
            EXPECT_TRUE(differs.empty()) << what(c) << " " << c.name << ": " << *differs.begin();
            break;
        }
        // Other rows are covered by their own tests; here only their run count was checked.
        case Oth: break;
        }
    }
}

// Every row is sent to a program whose Idle was set False, as if a run were going; no stroke may
// start a run, and what it may change depends on the row's During value.
TEST(KeyTables, DuringARunAKeyOnlyStopsItUnlessItActsAtOnce) {
    for (const KeyCase& c : Cases) {
        cx::Driver d;
        d.run("load\n");
        cx::Program& p = d.program();
        p.Idle = false; // a run is going
        // Fine table, current parameter and canvas hash before the stroke, compared with the same
        // queries after it for Stops rows.
        const std::string before = d.run("table Fine\nvar CurrentParam\nhash canvas\n");
        const std::string yields = d.run(stroke(c) + "yields\n");
        EXPECT_EQ(yields, "0\n") << what(c);
        const std::string after = d.run("table Fine\nvar CurrentParam\nhash canvas\n");
        switch (c.during) {
        case S:
            EXPECT_TRUE(p.Idle) << what(c);
            EXPECT_EQ(after, before) << what(c);
            break;
        // A preset writes Fine on purpose, so only the stop is checked.
        case A: EXPECT_TRUE(p.Idle) << what(c); break;
        // Keys that act at once, such as the G keys, must leave the run going.
        case Now: EXPECT_FALSE(p.Idle) << what(c); break;
        }
    }
}

// Key codes with shift states that neither table has a case for, including codes 37 to 40 and
// shift values outside 0 to 4, plus typed characters without a case, are sent one after another,
// first to an idle program and then to one marked running.
TEST(KeyTables, KeysWithoutACaseDoNothingAlsoDuringARun) {
    const std::vector<std::pair<int, int>> none = {
        {67, 0}, {72, 0}, {73, 0}, {78, 0}, {88, 0}, {90, 0}, {121, 0}, {37, 0}, {38, 0}, {39, 0}, {40, 0},
        {67, 1}, {72, 1}, {73, 1}, {45, 1}, {19, 1}, {107, 1}, {111, 1}, {121, 1}, {66, 2}, {121, 2}, {19, 2},
        {67, 3}, {71, 3}, {74, 3}, {75, 3}, {76, 3}, {79, 3}, {45, 3}, {36, 3}, {35, 3}, {117, 3}, {123, 3},
        {83, 4}, {66, 4}, {50, 4}, {98, 4}, {65, 5}, {49, 5}, {71, 6}, {88, 6}, {112, 7}, {71, 8}, {65, -2}};
    for (bool running : {false, true}) {
        cx::Driver d;
        d.run("load\n");
        cx::Program& p = d.program();
        // The compared state includes Idle, so with a run marked as going, even a stop counts as a
        // change and fails.
        const std::string state = "table Fine\nvar CurrentParam\nvar Idle\nvar SpeedKeysRestart\nhash canvas\n";
        p.Idle = !running;
        // Taken once per pass, so every stroke is compared with the starting state and changes
        // cannot add up unnoticed.
        const std::string before = d.run(state);
        for (auto [code, shift] : none) {
            EXPECT_EQ(d.run("keydown " + num(code) + " " + num(shift) + "\nyields\n"), "0\n");
            EXPECT_EQ(d.run(state), before) << code << " " << shift;
        }
        // Characters such as 49, 65, 97 and 98, whose numbers are key codes with cases in the key
        // table, must do nothing when typed; 1 and 26 are the control characters of Ctrl+A and
        // Ctrl+Z.
        for (int ch : {32, 48, 49, 97, 98, 65, 90, 88, 1, 26, 190, 200, 255}) {
            EXPECT_EQ(d.run("keypress " + num(ch) + "\nyields\n"), "0\n");
            EXPECT_EQ(d.run(state), before) << ch;
        }
    }
}

} // namespace
