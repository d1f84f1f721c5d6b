// The weight-group randomisers: their parameter lists, the random weight
// table with its marker, the weight rows and boxes, their gate and their run.
#include "tests/scenario/randomiser_fixture.h"

#include "rules/randomiser.h"

using namespace cx;
using namespace rndtest;

namespace {

// Parameter indices redrawn by the weight-group commands; XrndDummy draws all three lists, the
// others one each.
const std::vector<int> IfWeightList = {219, 65, 30, 31, 73, 113, 14, 117, 300, 119, 310, 318, 348, 368, 354, 388, 389};
const std::vector<int> Weight1List = {222, 216, 67, 355, 369, 66, 305, 350};
const std::vector<int> Weight2List = {303, 299, 289, 291, 351, 223};

// One row per command: the lists it redraws, which extra panels should change, whether calling it
// from idle starts a run, and the CurrentParam expected afterwards.
struct Command {
    const char* name;
    std::vector<std::vector<int>> lists;
    bool fills;       // the table and its marker
    bool weight1;     // rows 192..199, 201..208, chkCW/chkCW1 1..8, chkOrxWWW, chkWMore
    bool ifBoxes;     // chkWW, chkWild
    bool startsRun;
    // For the three single-list commands this is the last index of their list; XrndDummy ends at
    // 223, the last index of Weight2List.
    int32_t current;
};

const Command Commands[] = {
    {"IfWeightDummy", {IfWeightList}, false, false, false, true, 389},
    {"Weight2Dummy", {Weight2List}, true, false, false, true, 223},
    {"Weight1Dummy", {Weight1List}, true, true, false, true, 350},
    {"XrndDummy", {Weight2List, IfWeightList, Weight1List}, true, true, true, false, 223},
};

class WeightGroups : public RandomiserTest {
protected:
    // Values that every draw changes: parameters and rows outside their
    // ranges, grey boxes, a table of 99s.
    void sentinels() {
        // 2000000000 lies outside every rule range, so each parameter a command draws shows up as
        // a changed setting.
        for (const Command& c : Commands)
            for (const auto& list : c.lists)
                for (int n : list) p.setFine(n, 2000000000);
        // Row index 200 is never set or expected to change; the rows are 192..199 and 201..208.
        for (int n = 192; n <= 208; ++n)
            if (n != 200) fine(n).setCaption("500");
        MainWindow& w = p.f1;
        // Box 0 is greyed as well, although only boxes 1..8 are expected to change.
        for (int i = 0; i <= 8; ++i) {
            w.chkCW[i].setValue(2);
            w.chkCW1[i].setValue(2);
        }
        for (CheckBox* b : {w.chkOrxWWW, w.chkWMore, w.chkWW, w.chkWild}) b->setValue(2);
        // Only entries 0..35 are ever filled, so 36..71 keep 99 and show any write beyond that.
        for (int i = 0; i <= 71; ++i) p.RndWeightTab[i] = 99;
    }
    // Builds the exact set of settings keys the command must change; it is compared with equality,
    // so any extra or missing change fails the test.
    std::set<std::string> expectedChanges(const Command& c) {
        std::set<std::string> want = {"var CurrentParam"};
        for (const auto& list : c.lists)
            for (int n : list) {
                want.insert(cap(n));
                want.insert(num(n));
            }
        if (c.fills) {
            want.insert("table RndWeightTab");
            // The Label17 back style is the marker that the random weight table has been filled.
            want.insert("Label17.style");
        }
        if (c.weight1) {
            for (int n = 192; n <= 208; ++n)
                if (n != 200) want.insert(cap(n));
            for (int i = 1; i <= 8; ++i) {
                want.insert("chkCW(" + std::to_string(i) + ").value");
                want.insert("chkCW1(" + std::to_string(i) + ").value");
            }
            want.insert("chkOrxWWW.value");
            want.insert("chkWMore.value");
        }
        if (c.ifBoxes) {
            want.insert("chkWW.value");
            want.insert("chkWild.value");
        }
        return want;
    }
};

} // namespace

// Each command from idle: exactly its lists, table, rows and boxes change,
// every value within its range, and the run starts where it should.
TEST_F(WeightGroups, EachCommandChangesItsPanel) {
    // Sentinels are reset before each command, so every comparison starts from the same values
    // whatever the previous command drew.
    for (const Command& c : Commands) {
        sentinels();
        label("Label17").setBackStyle(0);
        auto before = settings(p);
        // A command that starts a run is stopped by clicking cmdStart at its first yield, giving
        // "1"; XrndDummy starts no run, so no yield is counted.
        std::string out = run(std::string(c.startsRun ? "at 1 click cmdStart\n" : "") + "call " + c.name + "\nyields\n");
        EXPECT_EQ(out, c.startsRun ? "1\n" : "0\n") << c.name;
        EXPECT_EQ(changed(before, settings(p)), expectedChanges(c)) << c.name;
        EXPECT_EQ(p.CurrentParam, c.current) << c.name;
        for (const auto& list : c.lists)
            for (int n : list) EXPECT_TRUE(ruleAllows(srndRule(n), inputs(), p.Fine[n])) << c.name << " " << n;
        if (c.fills) {
            EXPECT_EQ(label("Label17").backStyle(), 1) << c.name;
            for (int i = 0; i <= 35; ++i) EXPECT_TRUE(p.RndWeightTab[i] >= -4 && p.RndWeightTab[i] <= 4) << i;
            for (int i = 36; i <= 71; ++i) EXPECT_EQ(p.RndWeightTab[i], 99) << i; // never written
        }
        MainWindow& w = p.f1;
        // A box still grey (2) was not touched by this command, for example chkWW under any
        // command except XrndDummy.
        for (CheckBox* b : {w.chkOrxWWW, w.chkWMore, w.chkWW, w.chkWild})
            if (b->value() != 2) { EXPECT_LE(b->value(), 1) << c.name; }
        for (int n = 192; n <= 208; ++n) {
            if (n == 200 || fine(n).caption() == "500") continue;
            int32_t v = toInt32(readStrict(fine(n).caption()));
            EXPECT_TRUE(v >= -4 && v <= 4) << c.name << " " << n << ": " << v; // ranges 200 and 209 show 4
        }
    }
}

// Sentinels are set once, because no command here is expected to change anything.
TEST_F(WeightGroups, DuringARunEachCommandOnlyStopsIt) {
    sentinels();
    for (const Command& c : Commands) {
        auto before = settings(p);
        // The command is called at the first yield of the run that the click on cmdStart started;
        // "True" shows that the run has stopped.
        EXPECT_EQ(run(std::string("at 1 call ") + c.name + "\nclick cmdStart\nyields\nvar Idle\n"), "1\nTrue\n") << c.name;
        auto after = settings(p);
        EXPECT_TRUE(changed(before, after).empty()) << c.name << " changed " << *changed(before, after).begin();
    }
}

TEST_F(WeightGroups, TableFollowsTheWeightRange) {
    for (auto [caption, a] : {std::pair{"1", 1}, {"4", 4}, {"99", 99}}) {
        fine(19).setCaption(caption);
        std::set<int32_t> seen;
        // Forty fills give 1440 draws over entries 0..35, and the smallest and largest of them
        // must equal the negated and plain weight range.
        for (int i = 0; i < 40; ++i) {
            run("call FillRndWeightTab\n");
            for (int k = 0; k <= 35; ++k) seen.insert(p.RndWeightTab[k]);
        }
        EXPECT_EQ(*seen.begin(), -a) << caption;
        EXPECT_EQ(*seen.rbegin(), a) << caption;
    }
}

// Marks inside row 201..208 limit the redraw to the marked rows, while row 192..199 has none and
// is redrawn in full.
TEST_F(WeightGroups, RowsFollowTheirMarks) {
    for (int n = 201; n <= 208; ++n) fine(n).setCaption("500");
    for (int n = 192; n <= 199; ++n) fine(n).setCaption("500");
    mark(203);
    mark(206);
    run("call XrndDummy\n");
    for (int n = 201; n <= 208; ++n) EXPECT_EQ(fine(n).caption() == "500", n != 203 && n != 206) << n;
    for (int n = 192; n <= 199; ++n) EXPECT_NE(fine(n).caption(), "500") << n; // no mark in this row: all
    EXPECT_EQ(fine(203).backColor(), FineMarkBack);
}

TEST_F(WeightGroups, ResetHidesTheMarkerAgain) {
    run("call XrndDummy\n");
    ASSERT_EQ(label("Label17").backStyle(), 1);
    run("call mnuReset_Click\n");
    EXPECT_EQ(label("Label17").backStyle(), 0);
    // Only zeros, spaces and newlines may appear, so every table entry has been reset to 0.
    EXPECT_EQ(run("table RndWeightTab\n").find_first_not_of("0 \n"), std::string::npos);
}
