// The reset labels: the exact fine parameters each one writes, the boxes it
// unticks, and how it treats a run that is going.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "presets/preset_table.h"
#include "tests/driver/driver.h"

namespace {

using Writes = std::map<int, int32_t>;
// A reset that wrote Mark itself would be invisible to writesOf.
constexpr int32_t Mark = 7777; // a value no reset writes

// One step of a label's expected writes. A Preset stands for every Set action of preset a; a Set
// writes v to each index a..b inclusive.
struct Item {
    enum { Preset, Set } kind;
    int a, b;
    int32_t v;
};
// pre(k) leaves v unused, because the values come from the preset table.
Item pre(int k) { return {Item::Preset, k, k, 0}; }
Item set(int a, int b, int32_t v) { return {Item::Set, a, b, v}; }
Item set(int n, int32_t v) { return {Item::Set, n, n, v}; }

// Items are applied in order into a map, so a later item overwrites an earlier one at the same
// index, just as a later write by the label wins. A preset that is not found adds nothing, and
// preset actions other than Set are ignored.
Writes expected(const std::vector<Item>& items) {
    Writes w;
    for (const Item& it : items) {
        if (it.kind == Item::Set) {
            for (int n = it.a; n <= it.b; ++n) w[n] = it.v;
            continue;
        }
        const cx::Preset* pr = cx::findPreset(it.a);
        if (!pr) continue;
        for (const cx::PresetAction& a : pr->actions)
            if (a.kind == cx::PresetAction::Kind::Set)
                for (int16_t n : a.params) w[n] = a.value;
    }
    return w;
}

// Every fine parameter set to Mark, then the label clicked: what changed.
Writes writesOf(cx::Driver& d, const std::string& label) {
    // Every fine value is set back to Mark before the click, so one Driver shared across cases
    // does not carry one label's writes into the next.
    cx::Program& p = d.program();
    for (int n = 0; n < cx::FineCount; ++n) p.setFine(n, Mark);
    d.run("click " + label + "\n");
    Writes w;
    for (int n = 0; n < cx::FineCount; ++n) {
        // Each caption must show its Fine value. A reset that writes Fine without its caption, or
        // the reverse, fails here.
        EXPECT_EQ(p.f1.lblfine[n].caption(), std::to_string(p.Fine[n])) << label << " " << n;
        if (p.Fine[n] != Mark) w[n] = p.Fine[n];
    }
    return w;
}

struct ResetCase {
    const char* label;
    std::vector<Item> items;
};

const std::vector<ResetCase>& resetCases() {
    static const std::vector<ResetCase> cases = {
        {"Label102", {set(237, 272, 0), set(273, 281, 99)}},
        {"Label107", {pre(1), pre(125), pre(134)}},
        {"Label108", {pre(105), pre(109), pre(72), pre(76)}},
        {"Label111", {set(340, 345, 0)}},
        {"Label12", {pre(241), pre(242)}},
        {"Label121", {pre(89), pre(99)}},
        {"Label14", {pre(116), pre(115)}},
        {"Label2", {pre(122), pre(123), pre(125), pre(145)}},
        {"Label21", {pre(29), pre(103), pre(65), pre(32), pre(45), pre(66), pre(36), pre(60)}},
        {"Label28", {pre(94), pre(96), pre(97)}},
        {"Label33", {pre(238), pre(239), pre(240), pre(227)}},
        {"Label35", {pre(102), pre(83), pre(84), pre(85), pre(86), pre(92), pre(91), pre(94), pre(96), pre(97),
                     pre(78), pre(81), pre(79), pre(24), pre(44), pre(66), pre(54), pre(82), pre(57), pre(65),
                     pre(15), pre(222)}},
        {"Label39", {pre(141), pre(142), pre(143), pre(144)}},
        {"Label45", {set(237, 272, 1), set(273, 281, 99), set(283, 285, 1), set(282, 1000000000), set(286, 99),
                     set(287, 0), pre(225), pre(18), pre(201), pre(54)}},
        {"Label5", {pre(234), pre(238), pre(239), pre(240), pre(227), pre(228), pre(231), pre(237)}},
        {"Label52", {pre(16), pre(51), pre(28), pre(59)}},
        {"Label57", {set(309, 1), set(308, 1)}},
        {"Label73", {set(437, 10), set(438, 10)}},
        {"Label78", {set(334, 339, 0)}},
        {"Label8", {set(412, 0), set(414, 1000), set(415, 1000), set(416, 0), set(417, 0)}},
        {"Label84", {pre(50), pre(15), pre(82), pre(113), pre(235), pre(229), pre(230), pre(236), pre(245)}},
        {"Label85", {pre(208), pre(47)}},
        {"Label94", {set(92, 0), set(24, 1), set(20, 1), set(146, 1), set(115, 1), set(172, 5)}},
        {"lblColR", {set(132, 2), set(288, 1), set(297, 1), set(298, 1), set(316, 1), set(317, 2)}},
        {"lblDDDD", {set(92, 0), set(24, 1), set(20, 1), set(146, 1), set(115, 1), set(172, 5)}},
        {"lblFast", {pre(232), pre(233), pre(30), pre(178), pre(194)}},
        {"lblMidii", {set(232, 24), set(233, 0), set(234, 32), set(235, 32), set(62, 4)}},
        {"lblxxyy", {pre(52), pre(53), pre(10), pre(11)}},
    };
    return cases;
}

TEST(ResetLabels, EachWritesExactlyItsGroup) {
    cx::Driver d;
    d.run("load\n");
    for (const ResetCase& c : resetCases()) {
        EXPECT_EQ(writesOf(d, c.label), expected(c.items)) << c.label;
        // After each click the run must be idle and the yields query must answer 0.
        EXPECT_EQ(d.run("yields\nvar Idle\n"), "0\nTrue\n") << c.label;
    }
}

TEST(ResetLabels, TheBoxesTheyUntick) {
    struct BoxCase {
        const char* label;
        std::vector<std::string> boxes; // "name" or "name(i)"
    };
    // nine(a, first) names a(first) to a(first+8), so nine("chkCell", 27) gives chkCell(27) to
    // chkCell(35).
    auto nine = [](const std::string& a, int first = 0) {
        std::vector<std::string> v;
        for (int i = first; i <= first + 8; ++i) v.push_back(a + "(" + std::to_string(i) + ")");
        return v;
    };
    auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    std::vector<std::string> life;
    // life holds the 36 boxes of the four life-rule arrays.
    for (const char* a : {"chkDeath", "chkReBirth", "chkBirth", "chkSurvival"}) life = join(life, nine(a));
    const std::vector<BoxCase> cases = {
        {"Label108", nine("chkSin")},
        {"Label121", join(nine("chkCell", 27), nine("chkXtra2"))},
        {"Label2", {"chkFrameReal"}},
        {"Label21", join(nine("chkCell", 0), {"chkMainH"})},
        {"Label35", {"chkOrxOn"}},
        {"Label45", join({"chkJunkOn"}, nine("chkJunk"))},
        {"Label73", {"chkAl", "chkBM"}},
        {"Label84", life},
        {"Label85", join(nine("chkFreak"), {"chkCO"})},
        {"lblColR", {"chkColMin", "chkMF"}},
        {"lblDDDD", nine("chkXtra")},
        {"lblFast", {"chkFast1", "chkFast2"}},
        {"Label47", join({"chkNoDraw", "chkXC", "chkOrigOr", "chkXoff", "ChkOrxD"}, nine("chkCell", 18))},
    };
    for (const BoxCase& c : cases) {
        // A fresh driver for each case keeps the boxes ticked for one label from counting for
        // another.
        cx::Driver d;
        d.run("load\n");
        std::string tick, query, zeros;
        for (const std::string& b : c.boxes) {
            // Every box is ticked first; after the click, the queries must answer one 0 line per
            // box.
            tick += "set " + b + " 1\n";
            query += "get " + b + " value\n";
            zeros += "0\n";
        }
        d.run(tick);
        EXPECT_EQ(d.run("click " + std::string(c.label) + "\n" + query), zeros) << c.label;
    }
}

TEST(ResetLabels, DuringARunTheGuardedOnesOnlyStopIt) {
    cx::Driver d;
    d.run("load\n");
    cx::Program& p = d.program();
    // These labels write Fine even during a run. Every other case must leave the table unchanged
    // and only stop the run.
    const std::vector<std::string> acting = {"Label5", "Label73", "Label8", "lblColR", "Label49"};
    for (const ResetCase& c : resetCases()) {
        for (int n = 0; n < cx::FineCount; ++n) p.setFine(n, Mark);
        p.Idle = false;
        const std::string before = d.run("table Fine\n");
        d.run("click " + std::string(c.label) + "\n");
        const bool acts = std::find(acting.begin(), acting.end(), c.label) != acting.end();
        if (acts) {
            EXPECT_NE(d.run("table Fine\n"), before) << c.label;
        } else {
            EXPECT_EQ(d.run("table Fine\n"), before) << c.label;
            EXPECT_TRUE(p.Idle) << c.label;
        }
    }
    // "SHIFT" stops the run through its presets; "  ON", "B O T H" and "MORPH" leave it going
    for (const char* l : {"Label73", "Label8", "lblColR", "Label49"}) {
        p.Idle = false;
        d.run(std::string("click ") + l + "\n");
        EXPECT_FALSE(p.Idle) << l;
    }
    // Label5 writes Fine during a run and also ends it.
    p.Idle = false;
    d.run("click Label5\n");
    EXPECT_TRUE(p.Idle);
}

TEST(ResetLabels, FlagRowsAndWhatTheyLeaveAlone) {
    cx::Driver d;
    d.run("load\n");
    cx::Program& p = d.program();
    // All flags 394..435 are turned off. Label8 must relight only 394..411, and Label73 then
    // relights 418..435.
    for (int n = 394; n <= 435; ++n) p.f1.lblfine[n].setBackColor(cx::FlagOff);
    p.setFine(413, 5);
    d.run("click Label8\n");
    for (int n = 394; n <= 411; ++n) EXPECT_EQ(p.f1.lblfine[n].backColor(), cx::FlagOn) << n;
    for (int n = 418; n <= 435; ++n) EXPECT_EQ(p.f1.lblfine[n].backColor(), cx::FlagOff) << n;
    EXPECT_EQ(p.Fine[413], 5); // BothSquareW is not part of "B O T H"
    d.run("click Label73\n");
    for (int n = 418; n <= 435; ++n) EXPECT_EQ(p.f1.lblfine[n].backColor(), cx::FlagOn) << n;
}

// Two resets with overlapping ranges. Whichever is clicked last decides 237..272: 1 for Label45, 0
// for Label102. Index 285 must read 1 both through the fine command and through its caption.
TEST(ResetLabels, JunkThenDelAndDelThenJunk) {
    cx::Driver d;
    d.run("load\n");
    cx::Program& p = d.program();
    d.run("click Label102\nclick Label45\n");
    for (int n = 237; n <= 272; ++n) EXPECT_EQ(p.Fine[n], 1) << n;
    EXPECT_EQ(d.run("fine 285\nget lblfine(285) caption\n"), "1\n1\n");
    d.run("click Label45\nclick Label102\n");
    for (int n = 237; n <= 272; ++n) EXPECT_EQ(p.Fine[n], 0) << n;
}

// lblFine_Click is called with 158 first, so the state check shows that Label49 leaves Fine,
// CurrentParam and OrigOrIndex as they were. Label49 must instead set the canvas pen and fill to
// the background colour and clear the back style of labels 155..164.
TEST(ResetLabels, TheEraserSwatchDrawsInTheCanvasColour) {
    cx::Driver d;
    d.run("load\n");
    cx::Program& p = d.program();
    const std::string state = "table Fine\nvar CurrentParam\nvar OrigOrIndex\n";
    d.run("call lblFine_Click 158\n");
    const std::string before = d.run(state);
    d.run("click Label49\n");
    cx::Surface& s = p.canvas();
    EXPECT_EQ(s.foreColor(), s.backColor());
    EXPECT_EQ(s.fillColor(), s.backColor());
    for (int n = 155; n <= 164; ++n) EXPECT_EQ(p.f1.lblfine[n].backStyle(), 0) << n;
    EXPECT_EQ(d.run(state), before);
    EXPECT_EQ(p.f1.label("Label49").backColor(), 0);
}

} // namespace
