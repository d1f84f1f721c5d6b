// The settings the benchmark times and the bit-identity test pins, as
// scenario-driver lines applied after start-up: the start-up settings,
// chkSeed1 ticked, the preset lblClear(31), and chkSeed1 with fifty rule
// boxes ticked. Kept in one place so that the figures and the test speak of
// the same settings.
//
// Beside them the drawn set: the pictures users make, drawn by the
// program's own randomisers as a user reaches them, by key strokes after
// start-up: RandomDummy (the key c) from each seed of a fixed list, each
// family key once, and the guide's first picture (Ctrl+Shift+F, G, then c).
// Each of these starts its run with its last stroke.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace cx::bench {

// The sixteen nine-box rule arrays, in the order the main window lists them.
inline const std::vector<std::string>& ruleBoxArrays() {
    static const std::vector<std::string> names = {
        "chkBirth", "chkSurvival", "chkReBirth", "chkDeath", "chkSin",  "chkXtra", "chkXtra2", "chkSimple",
        "chkSimple1", "chkSwt",    "chkSpark",   "chkItemp2", "chkFreak", "chkJunk", "chkCW",    "chkCW1"};
    return names;
}

// Clicks that tick the first n rule boxes taken box by box across the
// arrays (box 0 of every array, then box 1, ...), so that every family
// takes part.
inline std::string ruleBoxClicks(int n) {
    std::string s;
    const auto& arrays = ruleBoxArrays();
    for (int i = 0; i < n && i < 9 * static_cast<int>(arrays.size()); ++i)
        s += "click " + arrays[static_cast<size_t>(i) % arrays.size()] + "(" +
             std::to_string(i / static_cast<int>(arrays.size())) + ")\n";
    return s;
}

struct NamedSetting {
    const char* name;
    std::string lines; // driver lines after start-up
};

inline std::vector<NamedSetting> namedSettings() {
    return {{"start-up", ""},
            {"chkSeed1", "click chkSeed1\n"},
            {"lblClear(31)", "click lblClear(31)\n"},
            {"chkSeed1+50 boxes", "click chkSeed1\n" + ruleBoxClicks(50)}};
}

struct DrawnSetting {
    std::string name;
    uint64_t seed;     // the driver's random seed
    std::string lines; // driver lines after start-up; the last starts the run
};

// The seeds RandomDummy draws from.
inline constexpr int DrawnSeeds = 24;

// The family keys of the main window's key tables: each presses its family
// label, which draws new rules for the family and starts a run (the driver's
// key CODE SHIFT: the key down, then the character it types).
struct FamilyKey {
    const char* key;   // as the keyboard reference names it
    const char* label; // the family label it presses
    const char* stroke; // the driver's key line
};
inline const std::vector<FamilyKey>& familyKeys() {
    static const std::vector<FamilyKey> keys = {
        {"Backspace", "lblFreak", "key 8 0"},  {"End", "lblItemp2", "key 35 0"},  {"Home", "lblSpark", "key 36 0"},
        {"Delete", "Label67", "key 46 0"},     {"8", "lblXtra", "key 56 0"},      {"9", "lblSin", "key 57 0"},
        {"A", "lblSurvive", "key 65 0"},       {"D", "lblRebirth", "key 68 0"},   {"E", "lblSimple1", "key 69 0"},
        {"F", "lblDeath", "key 70 0"},         {"J", "lblWild", "key 74 0"},      {"L", "lblJunk", "key 76 0"},
        {"O", "lblSwitch", "key 79 0"},        {"S", "lblBirth", "key 83 0"},     {"U", "lblSimple", "key 85 0"},
        {"F12", "lblDistance", "key 123 0"},   {"Shift+Z", "lblClChoice", "key 90 1"},
        {"h", "lblCell2", "key 72 0"},         {"i", "lblXrnd", "key 73 0"},      {"{", "lblCell1", "key 219 1"},
    };
    return keys;
}

inline std::vector<DrawnSetting> drawnSettings() {
    std::vector<DrawnSetting> all;
    for (int seed = 1; seed <= DrawnSeeds; ++seed)
        all.push_back({"c, seed " + std::to_string(seed), static_cast<uint64_t>(seed), "key 67 0\n"});
    for (const FamilyKey& k : familyKeys())
        all.push_back({std::string("key ") + k.key + " (" + k.label + ")", 1, std::string(k.stroke) + "\n"});
    // Ctrl+Shift+F: the preset lblClear(31); G: a random palette; c: RandomDummy
    all.push_back({"guide: Ctrl+Shift+F, G, c", 1, "key 70 3\nkey 71 0\nkey 67 0\n"});
    return all;
}

} // namespace cx::bench
