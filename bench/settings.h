// The settings the benchmark times and the bit-identity test pins, as
// scenario-driver lines applied after start-up: the start-up settings,
// chkSeed1 ticked, the preset lblClear(31), and chkSeed1 with fifty rule
// boxes ticked. Kept in one place so that the figures and the test speak of
// the same settings.
#pragma once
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

} // namespace cx::bench
