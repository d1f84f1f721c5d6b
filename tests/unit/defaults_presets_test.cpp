// The preset routine and its table, and the zone reset label "RES".
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "presets/preset_table.h"
#include "presets/presets.h"
#include "tests/unit/defaults_support.h"

using namespace cx;
using namespace cx::defaults_test;

namespace {

// Checks the preset table and the routine behind the lblClear labels, plus the zone reset on
// Label47, by comparing driver snapshots taken before and after a click. A snapshot maps keys such
// as "lblfine(n).caption", "Fine(n)", a box's ".value" or "var Idle" to text, and changed() gives
// the keys that differ; cap and num build the first two kinds. Most tests call dirty first so a
// preset's writes show as changes, then expect the changed keys to be exactly what the preset
// writes. The table is also checked on its own: its indices, values, untouched parameters,
// families, and a fixture file listing all 204 entries.
std::string cap(int n) { return "lblfine(" + std::to_string(n) + ").caption"; }
std::string num(int n) { return "Fine(" + std::to_string(n) + ")"; }

// Inclusive at both ends: range(59, 59) is the single parameter 59.
std::set<int> range(int lo, int hi) {
    std::set<int> s;
    for (int n = lo; n <= hi; ++n) s.insert(n);
    return s;
}

} // namespace

TEST(PresetTable, AgreesWithItsOwnCounts) {
    const auto& table = presetTable();
    std::set<int> indices;
    std::set<int32_t> values;
    std::set<int> written;
    // Every index is new, lies in 0..259 and has at least one action; each Set action names one to
    // nine parameters.
    for (const Preset& pr : table) {
        EXPECT_TRUE(indices.insert(pr.index).second) << "preset " << pr.index << " twice";
        EXPECT_GE(pr.index, 0);
        EXPECT_LE(pr.index, 259);
        EXPECT_FALSE(pr.actions.empty()) << pr.index;
        for (const PresetAction& a : pr.actions)
            if (a.kind == PresetAction::Kind::Set) {
                EXPECT_FALSE(a.params.empty()) << pr.index;
                EXPECT_LE(a.params.size(), 9u) << pr.index;
                values.insert(a.value);
                written.insert(a.params.begin(), a.params.end());
            }
    }
    // 204 presets, the other 56 entries of 0..259 empty
    EXPECT_EQ(indices.size(), 204u);
    // The exact set of values any Set action writes, twelve in all.
    EXPECT_EQ(std::set<int32_t>(values), (std::set<int32_t>{0, 1, 2, 3, 5, 8, 9, 36, 99, 1000, 10000000, 1000000000}));
    // no preset writes an offset, a weight row, a range parameter, a flag or a swatch
    std::set<int> forbidden;
    // Single parameters such as 59 and 330 go in as one-element ranges.
    for (auto s : {range(0, 7), range(33, 48), range(59, 59), range(330, 330), range(74, 81), range(180, 187),
                   range(192, 199), range(201, 208), range(50, 58), range(394, 411), range(418, 435),
                   range(155, 164)})
        forbidden.insert(s.begin(), s.end());
    for (int n : {19, 49, 102, 188, 200, 209, 390}) forbidden.insert(n);
    for (int n : written) EXPECT_FALSE(forbidden.count(n)) << "a preset writes " << n;
    // of the caption parameters only SemiDiv, by preset 108
    EXPECT_TRUE(written.count(21));
    for (const Preset& pr : table)
        for (const PresetAction& a : pr.actions)
            if (std::count(a.params.begin(), a.params.end(), 21)) { EXPECT_EQ(pr.index, 108); }
}

TEST(PresetTable, EveryPresetBelongsToAParameterFamily) {
    // the families the presets are grouped into, as the table's users name them
    const std::vector<std::vector<int>> families = {
        {7, 10, 11, 12, 15, 29, 32, 33, 44, 52, 53, 62, 63, 64, 83, 84, 85, 86, 89, 91, 92, 99, 113, 122, 209, 233, 257,
         258, 259, 212},
        {43, 56, 137, 138, 139, 5, 6, 54, 110, 134},
        {39, 40, 41, 42, 50, 229, 230, 236, 245, 235},
        {0, 9, 13, 14, 70, 71, 88, 90, 93, 100, 101, 102, 104},
        {1, 3, 16, 19, 20, 22, 28, 48, 73, 78, 215, 239, 253},
        {2, 21, 25, 46, 51, 59, 114, 115, 116, 216, 218},
        {27, 35, 38, 49, 67, 68, 75, 95, 117, 120, 129, 135, 155, 223, 238, 243, 244},
        {34, 79, 81, 106, 126, 151, 156, 224, 228, 231},
        {82, 98, 118, 119, 124, 152, 237},
        {58, 69, 87, 130, 131, 220, 240},
        {36, 45, 60, 65, 66, 103},
        {18, 217, 225, 227, 246, 247, 254},
        {72, 76, 105, 109},
        {74, 136, 140, 141, 142, 143, 144},
        {201, 213, 249, 250, 251, 252},
        {80, 132, 133, 241, 242},
        {30, 31, 178, 194, 221, 232},
        {112, 154, 206, 207, 210, 211},
        {185, 186, 212},
        {57, 61, 77, 226},
        {37, 148, 153},
        {123, 125, 145},
        {47, 208},
        {234},
        {94, 96, 97, 222},
        {107, 127, 128, 147},
        {149, 150},
        {17, 108},
        {8, 24},
    };
    // 212 sits in two families; the set holds it once, so the repeat does no harm.
    std::set<int> listed;
    for (const auto& f : families)
        for (int k : f) {
            EXPECT_NE(findPreset(k), nullptr) << "family member " << k << " has no preset";
            listed.insert(k);
        }
    // The reverse direction: no preset is left outside the families.
    for (const Preset& pr : presetTable()) EXPECT_TRUE(listed.count(pr.index)) << "preset " << pr.index << " in no family";
}

TEST(PresetTable, LabelsCoverTheArrayWithItsGaps) {
    Driver d;
    MainWindow& w = d.program().f1;
    int labels = 0;
    for (int k = 0; k <= 265; ++k) {
        // Labels 0..265 all exist but 256 and 260: 266 − 2 = 264. Indices 261..265 have a label
        // yet no preset.
        EXPECT_EQ(w.lblClear.exists(k), k != 256 && k != 260) << k;
        if (w.lblClear.exists(k)) ++labels;
        if (k > 259) { EXPECT_EQ(findPreset(k), nullptr); }
    }
    EXPECT_EQ(labels, 264);
    EXPECT_EQ(findPreset(-1), nullptr);
    EXPECT_EQ(findPreset(260), nullptr);
}

// A preset writes exactly its values (caption and number) and boxes, and
// nothing else: no mark, no other parameter, no other box.
struct PresetCase {
    int k;
    // Parameter and value pairs, each written to both caption and number.
    std::vector<std::pair<int, int32_t>> params;
    std::vector<std::string> boxes; // unticked by the preset
};

class PresetWrites : public ::testing::TestWithParam<PresetCase> {};

TEST_P(PresetWrites, OnlyItsOwnValues) {
    const PresetCase& c = GetParam();
    Driver d;
    d.run("load\n");
    Program& p = d.program();
    dirty(p);
    auto before = snapshot(p);
    d.run("click lblClear(" + std::to_string(c.k) + ")\n");
    std::set<std::string> want;
    // Each parameter adds two expected keys, its caption and its number.
    for (auto [n, v] : c.params) {
        want.insert(cap(n));
        want.insert(num(n));
        EXPECT_EQ(p.f1.lblfine[n].caption(), std::to_string(v)) << n;
        EXPECT_EQ(p.Fine[n], v) << n;
    }
    auto after = snapshot(p);
    for (const std::string& b : c.boxes) {
        want.insert(b + ".value");
        EXPECT_EQ(after[b + ".value"], "0") << b;
    }
    // Equality, not subset: a missing write and an extra one both fail.
    EXPECT_EQ(changed(before, after), want);
    EXPECT_TRUE(p.Idle);
}

// Keys of a nine-box control array, name(0) to name(8).
std::vector<std::string> nine(const std::string& name) {
    std::vector<std::string> v;
    for (int i = 0; i <= 8; ++i) v.push_back(name + "(" + std::to_string(i) + ")");
    return v;
}

std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Each case is named by its index, e.g. k43; the last six rows expect no change at all.
INSTANTIATE_TEST_SUITE_P(
    Presets, PresetWrites,
    ::testing::Values(
        PresetCase{43, {{70, 1000000000}, {127, 1000000000}, {130, 1000000000}, {136, 1000000000}, {141, 1000000000},
                        {143, 1000000000}, {151, 1000000000}, {153, 1000000000}, {154, 1000000000}}, {}},
        PresetCase{215, {{360, 0}}, {}},                                  // 359 stays
        PresetCase{209, {{359, 1}}, {}},
        PresetCase{212, {{358, 1}, {357, 2}, {359, 1}}, nine("chkSwt")},
        PresetCase{108, {{29, 1}, {21, 1}}, {}},
        PresetCase{206, {{191, 1}, {346, 0}, {353, 0}}, concat(nine("chkSimple"), {"chkSimpleD"})},
        PresetCase{57, {{100, 1}, {94, 1}, {371, 1}}, concat(nine("chkSpark"), nine("chkItemp2"))},
        PresetCase{147, {{331, 1}}, {}},                                  // no resize
        PresetCase{107, {{295, 2}}, {}},                                  // Zoom and nothing else
        PresetCase{39, {}, nine("chkDeath")},
        PresetCase{149, {{332, 3}}, {}},
        // labels without a preset, and indices outside the table
        PresetCase{4, {}, {}}, PresetCase{170, {}, {}}, PresetCase{193, {}, {}}, PresetCase{255, {}, {}},
        PresetCase{261, {}, {}}, PresetCase{265, {}, {}}),
    [](const auto& info) { return "k" + std::to_string(info.param.k); });

// Every entry of the preset table against the fixture: from a state that
// differs from every preset value, a click on the label writes exactly the
// listed parameters (caption and number) and unticks exactly the listed
// boxes; the labels without an entry write nothing.
TEST(PresetTable, EveryEntryWritesWhatTheFixtureLists) {
    // One fixture line: caption, parameters with their values, and boxes to untick.
    struct Entry {
        std::string caption;
        std::map<int, int32_t> params;
        std::vector<std::string> boxes;
    };
    std::map<int, Entry> entries;
    std::ifstream in(fixturePath("presets.txt"));
    ASSERT_TRUE(in.good());
    std::string line;
    // Line format: index, then the caption in double quotes, then actions separated by ';'. Blank
    // lines and lines starting with '#' are skipped.
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        Entry e;
        // The index is the text before the first quote; stoi reads its leading number and stops at
        // the blank or quote after it.
        const size_t open = line.find('"'), close = line.find('"', open + 1);
        ASSERT_NE(close, std::string::npos) << line;
        const int k = std::stoi(line.substr(0, open));
        e.caption = line.substr(open + 1, close - open - 1);
        std::istringstream actions(line.substr(close + 1));
        std::string action;
        while (std::getline(actions, action, ';')) {
            action.erase(0, action.find_first_not_of(' '));
            // "untick chkX" stands for the nine boxes chkX(0)..chkX(8); chkSimpleD is one box and
            // is kept as it is.
            if (action.rfind("untick ", 0) == 0) {
                const std::string box = action.substr(7);
                if (box == "chkSimpleD") e.boxes.push_back(box);
                else
                    for (int i = 0; i <= 8; ++i) e.boxes.push_back(box + "(" + std::to_string(i) + ")");
                continue;
            }
            // An action "n,m:=v" writes v to every parameter listed before ":=", e.g.
            // "70,127:=1000000000".
            const size_t set = action.find(":=");
            ASSERT_NE(set, std::string::npos) << line;
            const int32_t v = std::stoi(action.substr(set + 2));
            std::istringstream params(action.substr(0, set));
            std::string n;
            while (std::getline(params, n, ',')) e.params[std::stoi(n)] = v;
        }
        entries[k] = e;
    }
    // As many entries as the table holds.
    ASSERT_EQ(entries.size(), 204u);

    Driver d;
    d.run("load\n");
    Program& p = d.program();
    // Every label that exists is clicked, with or without an entry, each from a new dirty state,
    // so one click's writes cannot hide the next one's.
    for (int k = 0; k <= 265; ++k) {
        if (!p.f1.lblClear.exists(k)) continue;
        SCOPED_TRACE("preset " + std::to_string(k));
        auto it = entries.find(k);
        // Only labels with an entry have a caption to check.
        if (it != entries.end()) { EXPECT_EQ(p.f1.lblClear[k].caption(), it->second.caption); }
        dirty(p);
        auto before = snapshot(p);
        d.run("click lblClear(" + std::to_string(k) + ")\n");
        auto after = snapshot(p);
        std::set<std::string> want;
        if (it != entries.end()) {
            for (auto [n, v] : it->second.params) {
                EXPECT_EQ(after[cap(n)], std::to_string(v)) << n;
                EXPECT_EQ(after[num(n)], std::to_string(v)) << n;
                want.insert(cap(n));
                want.insert(num(n));
            }
            for (const std::string& b : it->second.boxes) {
                EXPECT_EQ(after[b + ".value"], "0") << b;
                want.insert(b + ".value");
            }
        }
        // A label without an entry must change nothing.
        EXPECT_EQ(changed(before, after), want);
    }
}

TEST(PresetRoutine, IndicesWithoutALabelWriteNothing) {
    Driver d;
    d.run("load\n");
    Program& p = d.program();
    auto before = snapshot(p);
    // Direct calls with indices that have no label, including the 16-bit extremes 32767 and
    // -32768.
    for (int k : {-1, 256, 260, 300, 32767, -32768}) d.run("call lblClear_Click " + std::to_string(k) + "\n");
    EXPECT_TRUE(changed(before, snapshot(p)).empty());
}

TEST(PresetRoutine, DuringARunStopsItAndStillWrites) {
    Driver d;
    d.run("load\n");
    Program& p = d.program();
    // Idle is set false by hand, standing for a run; the click sets it back and still writes.
    p.Idle = false;
    d.run("click lblClear(43)\n");
    EXPECT_TRUE(p.Idle);
    EXPECT_EQ(d.run("get lblfine(154) caption\nfine 154\n"), "1000000000\n1000000000\n");
    // an empty entry stops the run too
    p.Idle = false;
    d.run("click lblClear(4)\n");
    EXPECT_TRUE(p.Idle);
    // Zero yields: no run followed the click.
    EXPECT_EQ(d.run("yields\n"), "0\n");
}

TEST(PresetRoutine, CaptionAndNumberAgreeAfterwards) {
    Driver d;
    d.run("load\n");
    Program& p = d.program();
    // Caption 5 and number 9 disagree beforehand; preset 107 writes 2 to both, and a second call
    // leaves them agreeing at 2.
    p.f1.lblfine[295].setCaption("5");
    p.Fine[295] = 9;
    d.run("call lblClear_Click 107\ncall lblClear_Click 107\n");
    EXPECT_EQ(d.run("get lblfine(295) caption\nfine 295\n"), "2\n2\n");
}

// ---- the zone reset label "RES" -------------------------------------------

TEST(ZoneReset, WritesTheZoneValuesAndUnticksTheDrawingOptions) {
    Driver d;
    d.run("load\n");
    Program& p = d.program();
    dirty(p);
    p.f1.chkNoDraw->setValue(1); // unticks chkSemiLoad: the reset must not tick it again
    auto before = snapshot(p);
    d.run("click Label47\n");
    auto after = snapshot(p);

    // The zone values: nine fixed ones here, the others 0 or 1000000000 below.
    std::map<int, int32_t> want = {{296, 0}, {138, 5}, {82, 0}, {392, 0}, {86, 1}, {87, 1}, {88, 1}, {147, 99}, {362, 0}};
    for (int n : {103, 104, 105, 106, 107, 108, 109, 110, 112, 23, 93, 95, 96, 122, 123, 128, 129, 140, 71, 72, 84, 85,
                  125, 134, 135, 150, 152, 12, 13, 97, 99, 114, 133, 142, 148, 149})
        want[n] = 0;
    for (int n : {70, 127, 130, 136, 141, 143, 151, 153, 154}) want[n] = 1000000000;
    std::set<std::string> allowed;
    for (auto [n, v] : want) {
        EXPECT_EQ(p.f1.lblfine[n].caption(), std::to_string(v)) << n;
        EXPECT_EQ(p.Fine[n], v) << n;
        allowed.insert(cap(n));
        allowed.insert(num(n));
    }
    // The drawing options the reset unticks, each allowed under its display name.
    for (CheckBox* c : {p.f1.chkNoDraw, p.f1.chkXC, p.f1.chkOrigOr, p.f1.chkXoff, p.f1.ChkOrxD}) {
        EXPECT_EQ(c->value(), 0) << c->name();
        allowed.insert(c->displayName() + ".value");
    }
    for (int i = 18; i <= 26; ++i) {
        EXPECT_EQ(p.f1.chkCell[i].value(), 0) << i;
        allowed.insert("chkCell(" + std::to_string(i) + ").value");
    }
    EXPECT_EQ(p.f1.chkSemiLoad->value(), 0);
    // the selection of pen swatch 155 (by the editing's click handler)
    for (int n = 155; n <= 164; ++n) allowed.insert("lblfine(" + std::to_string(n) + ").style");
    // The pen colours and the current parameter change with that swatch selection.
    for (const char* k : {"pen.fill", "pen.fore", "var CurrentParam"}) allowed.insert(k);
    // Subset, not equality: each changed key must be allowed, but an allowed key may stay as it
    // was.
    for (const std::string& k : changed(before, after)) EXPECT_TRUE(allowed.count(k)) << "also changed: " << k;
    EXPECT_TRUE(p.Idle);
}

TEST(ZoneReset, DuringARunOnlyStopsIt) {
    Driver d;
    d.run("load\n");
    Program& p = d.program();
    dirty(p);
    // Only Idle is meant to differ: the click stops the run and writes nothing.
    p.Idle = false;
    auto before = snapshot(p);
    d.run("click Label47\n");
    EXPECT_EQ(changed(before, snapshot(p)), std::set<std::string>{"var Idle"});
}

// A right press on a fine label blocks only its own click: the zone reset's
// call selects the first swatch all the same, and the block stays for that
// click.
TEST(ZoneReset, SelectsTheFirstSwatchWhileAPressBlocksItsClick) {
    Driver d;
    d.run("load\n");
    Program& p = d.program();
    // Swatch 160 is selected first, then a right press on lblfine(6) blocks that label's click.
    d.run("call lblFine_Click 160\ndown lblfine(6) 2 0 0 0\n");
    ASSERT_TRUE(p.FineClickBlocked);
    d.run("click Label47\n");
    // Swatch 155 is selected and 160 cleared, CurrentParam is 155, focus is on cmdStart, and the
    // block is still set.
    EXPECT_EQ(d.run("get lblfine(155) backstyle\nget lblfine(160) backstyle\nvar CurrentParam\nfocus\n"
                    "var FineClickBlocked\n"),
              "1\n0\n155\nForm1.cmdStart\nTrue\n");
    // Both pen colours become the first draw colour.
    EXPECT_EQ(p.canvas().foreColor(), p.DrawColour[0]);
    EXPECT_EQ(p.canvas().fillColor(), p.DrawColour[0]);
}
