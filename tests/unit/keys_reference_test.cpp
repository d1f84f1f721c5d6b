// The keyboard reference of the user's guide (docs/keys.md) against the
// program's own key tables: every case of the tables is a row of the
// reference, in the tables' order, with the same key, what it does, whether
// it starts a run and how it treats a run that is going; and no row more.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "presets/keys.h"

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
