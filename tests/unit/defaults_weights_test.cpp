// The weight resets: Weight0..7, and the O-weight rows with the centre-cell
// presets.
#include <gtest/gtest.h>

#include "rules/rules.h"
#include "tests/unit/defaults_support.h"

using namespace cx;
using namespace cx::defaults_test;

namespace {
// Builds the snapshot keys for one index, so cap(74) is "lblfine(74).caption" and num(74) is
// "Fine(74)".
std::string cap(int n) { return "lblfine(" + std::to_string(n) + ").caption"; }
std::string num(int n) { return "Fine(" + std::to_string(n) + ")"; }
} // namespace

// dirty sets each ordinary parameter to 7 in both caption and Fine, so the diff shows exactly
// which captions the reset rewrote and that it left the numbers alone.
TEST(WeightResets, ResetWeightWritesOnlyTheCaptionsOfItsRow) {
    Driver d;
    d.run("load\n");
    Program& p = d.program();
    dirty(p);
    auto before = snapshot(p);
    d.run("call ResetWeight\n");
    std::set<std::string> want;
    for (int n = 0; n <= 7; ++n) {
        want.insert(cap(n));
        EXPECT_EQ(p.f1.lblfine[n].caption(), "0");
        EXPECT_EQ(p.Fine[n], 7); // the numbers stay
    }
    EXPECT_EQ(changed(before, snapshot(p)), want);
}

TEST(WeightResets, ResetOWeightRowsPresetsAndBoxes) {
    Driver d;
    d.run("load\n");
    Program& p = d.program();
    dirty(p); // chkOrxA ticked, so flag 58 on
    ASSERT_EQ(p.f1.lblfine[58].backColor(), FlagOn);
    auto before = snapshot(p);
    d.run("call ResetOWeight\n");
    // Unticking both boxes and switching flag 58 off each show up as one changed item.
    std::set<std::string> want = {"chkOrxA.value", "chkNT.value", "lblfine(58).back"};
    for (int n = 74; n <= 81; ++n) want.insert(cap(n));
    for (int n = 180; n <= 187; ++n) want.insert(cap(n));
    // Unlike the weight rows, these presets write the number as well as the caption, so both keys
    // enter the diff.
    const std::pair<int, int32_t> presetValues[] = {{90, 1},  {101, 1}, {83, 0},  {179, 1}, {177, 0},
                                                    {178, 1}, {32, 1},  {312, 0}, {311, 0}, {364, 0}};
    for (auto [n, v] : presetValues) {
        want.insert(cap(n));
        want.insert(num(n));
        EXPECT_EQ(p.f1.lblfine[n].caption(), std::to_string(v)) << n;
        EXPECT_EQ(p.Fine[n], v) << n;
    }
    EXPECT_EQ(changed(before, snapshot(p)), want);
    // A weight row resets only its caption; Fine(74) keeps the 7 that dirty wrote.
    EXPECT_EQ(p.f1.lblfine[74].caption(), "0");
    EXPECT_EQ(p.Fine[74], 7);
    EXPECT_EQ(p.f1.lblfine[58].backColor(), FlagOff);
    EXPECT_EQ(p.f1.chkOrxA->value(), 0);
    EXPECT_EQ(p.f1.chkNT->value(), 0);
}

// Flag 58 is switched off only when chkOrxA was ticked; after load it is unticked, so the forced
// FlagOn stays.
TEST(WeightResets, ResetOWeightLeavesFlag58WhenOrxAIsAlreadyUnticked) {
    Driver d;
    d.run("load\n");
    Program& p = d.program();
    p.f1.lblfine[58].setBackColor(FlagOn);
    ASSERT_EQ(p.f1.chkOrxA->value(), 0);
    d.run("call ResetOWeight\n");
    EXPECT_EQ(p.f1.lblfine[58].backColor(), FlagOn);
}

TEST(WeightResets, DuringARunTheyOnlyStopIt) {
    for (const char* proc : {"ResetWeight", "ResetOWeight"}) {
        Driver d;
        d.run("load\n");
        Program& p = d.program();
        dirty(p);
        // Idle false stands for a run in progress; the call must only set Idle back, leaving "var
        // Idle" as the sole change.
        p.Idle = false;
        auto before = snapshot(p);
        d.run(std::string("call ") + proc + "\n");
        EXPECT_EQ(changed(before, snapshot(p)), std::set<std::string>{"var Idle"}) << proc;
        EXPECT_TRUE(p.Idle) << proc;
    }
}
