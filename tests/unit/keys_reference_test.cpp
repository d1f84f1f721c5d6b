// The keyboard reference of the user's guide (docs/keys.md) against the
// program's own key tables: every case of the tables is a row of the
// reference, in the tables' order, with the same key, what it does, whether
// it starts a run and how it treats a run that is going; and no row more.
// The "during a run" column is held against what each key does in a run.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "presets/keys.h"
#include "tests/unit/defaults_support.h"

using namespace cx;

namespace {

// A key as a code span in a table cell: "|" is escaped.
std::string cell(const std::string& key) {
    std::string out = "`";
    for (char c : key) out += c == '|' ? std::string("\\|") : std::string(1, c);
    return out + "`";
}

std::vector<std::string> expectedRows() {
    std::vector<std::string> rows;
    for (const KeyReference& k : keyReference()) {
        std::string what = k.what;
        if (k.startsRun) what += "; then starts a run";
        rows.push_back("| " + cell(keyName(k.shift, k.code)) + " | " + what + " | " + k.during + " |");
    }
    return rows;
}

std::vector<std::string> documentedRows() {
    std::ifstream in(std::string(CERULOX_DOCS_DIR) + "/keys.md");
    std::vector<std::string> rows;
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("| `", 0) == 0) rows.push_back(line);
    return rows;
}

TEST(KeyReference, TheGuideListsEveryKeyOfTheTables) {
    const std::vector<std::string> want = expectedRows(), have = documentedRows();
    ASSERT_FALSE(have.empty()) << "docs/keys.md has no key rows";
    std::string table;
    for (const std::string& r : want) table += r + "\n";
    for (size_t i = 0; i < std::max(want.size(), have.size()); ++i) {
        const std::string w = i < want.size() ? want[i] : "(no row)", h = i < have.size() ? have[i] : "(no row)";
        if (w != h) {
            ADD_FAILURE() << "docs/keys.md row " << i + 1 << " is\n  " << h << "\nand should be\n  " << w
                          << "\nThe rows as the key tables give them:\n"
                          << table;
            break;
        }
    }
}

// What a key does while a run is going, as the reference says it: "stops
// the run" changes nothing else, "acts at once" changes what it changes and
// leaves the run going, "acts, then stops the run" does both.
TEST(KeyReference, TheDuringARunColumnSaysWhatTheKeyDoesInARun) {
    for (const KeyReference& k : keyReference()) {
        const std::string key = keyName(k.shift, k.code);
        cx::Driver d;
        d.run("load\n");
        Program& p = d.program();
        // every value away from its default, so that a preset shows
        defaults_test::dirty(p);
        p.Idle = false; // a run is going: the key comes in its yield
        auto state = [&] {
            auto s = defaults_test::snapshot(p);
            s.erase("var Idle");
            s.erase("var LastShift"); // every key stroke keeps its shift state
            s["hash canvas"] = d.run("hash canvas\n");
            return s;
        };
        const auto before = state();
        const std::string stroke = k.shift == KeyReference::Character
                                       ? "keypress " + std::to_string(k.code)
                                       : "keydown " + std::to_string(k.code) + " " + std::to_string(k.shift);
        EXPECT_EQ(d.run(stroke + "\nyields\n"), "0\n") << key << ": a key in a run starts no run of its own";
        const auto differs = defaults_test::changed(before, state());
        const bool stopped = p.Idle, acted = !differs.empty();
        const std::string seen = !stopped ? "acts at once" : acted ? "acts, then stops the run" : "stops the run";
        EXPECT_EQ(seen, k.during) << key << " (" << k.what << ")" << (acted ? ": it changed " + *differs.begin() : "");
    }
}

// The names the reference gives keys, each one a key a user can find.
TEST(KeyReference, KeysAreNamedAsOnTheKeyboard) {
    struct NameCase {
        int shift, code;
        const char* name;
    };
    const NameCase cases[] = {
        {0, 'A', "A"},
        {ShiftMask, 112, "Shift+F1"},
        {CtrlMask | ShiftMask, 123, "Ctrl+Shift+F12"},
        {AltMask, '1', "Alt+1"},
        {0, 33, "Page Up"},
        {0, 107, "keypad +"},
        {KeyReference::Character, 'c', "c"},
        {KeyReference::Character, 27, "Esc"},
        {KeyReference::Character, 167, "\u00a7"},
    };
    for (const NameCase& c : cases) EXPECT_EQ(keyName(c.shift, c.code), c.name);
    // every key of the tables has a name of its own, none a bare number
    for (const KeyReference& k : keyReference()) EXPECT_EQ(keyName(k.shift, k.code).find("key "), std::string::npos) << k.code;
}

} // namespace
