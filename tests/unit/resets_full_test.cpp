// The full reset "RES" of Frame5: what it resets and what it leaves alone.
#include <gtest/gtest.h>

#include <string>

#include "tests/driver/driver.h"

namespace {

// The reset never writes this value, so any field still holding it was left alone.
constexpr int32_t Mark = 7777;

// Every parameter, flag and box away from what the reset writes.
void scramble(cx::Program& p) {
    for (int n = 0; n < cx::FineCount; ++n) p.setFine(n, Mark);
    // Only the flag parameters in 394..435 are turned off, and the full reset is expected to turn
    // them back on.
    for (int n = 394; n <= 435; ++n)
        if (cx::isFlagParam(n)) p.f1.lblfine[n].setBackColor(cx::FlagOff);
    // dynamic_cast skips every control that is not a check box. Each box is ticked so that an
    // untick by the reset is visible.
    for (const auto& c : p.f1.form.controls())
        if (auto* b = dynamic_cast<cx::CheckBox*>(c.get())) b->setValue(1);
}

TEST(FullReset, ResetsTheRuleSet) {
    cx::Driver d;
    d.run("load\n");
    cx::Program& p = d.program();
    scramble(p);
    // Label90 is the full reset, and the driver's yields query must answer 0 after it.
    EXPECT_EQ(d.run("click Label90\nyields\n"), "0\n");
    for (int n = 394; n <= 435; ++n)
        if (cx::isFlagParam(n)) { EXPECT_EQ(p.f1.lblfine[n].backColor(), cx::FlagOn) << n; }
    for (int n : {412, 416, 417}) EXPECT_EQ(p.Fine[n], 0) << n;
    EXPECT_EQ(p.Fine[437], 10);
    EXPECT_EQ(p.Fine[438], 10);
    EXPECT_EQ(p.Fine[436], 99);
    EXPECT_EQ(p.Fine[358], 1);
    EXPECT_EQ(p.Fine[357], 2);
    EXPECT_EQ(p.Fine[359], 1);
    EXPECT_EQ(p.Fine[290], 0);
    EXPECT_EQ(p.Fine[413], 0); // through preset 201
    // 334..347 are read back through the driver's fine command rather than the Fine table.
    for (int n = 334; n <= 347; ++n) EXPECT_EQ(d.run("fine " + std::to_string(n) + "\n"), "0\n") << n;
    for (int n : {349, 352, 353}) EXPECT_EQ(p.f1.lblfine[n].caption(), "0") << n;
    // These sit among the indices the reset writes yet keep Mark, so the reset skips them.
    for (int n : {348, 350, 351}) EXPECT_EQ(p.Fine[n], Mark) << n;
    // the Xtra step as "/" leaves it
    EXPECT_EQ(d.run("fine 92\nfine 24\nfine 20\nfine 146\nfine 115\nfine 172\n"), "0\n1\n1\n1\n1\n5\n");
    // the orx weight rows through ResetOWeight
    for (int n = 74; n <= 81; ++n) EXPECT_EQ(p.f1.lblfine[n].caption(), "0") << n;
    cx::MainWindow& w = p.f1;
    for (auto* a : {&w.chkSwt, &w.chkSimple1, &w.chkSimple, &w.chkSpark, &w.chkItemp2, &w.chkCW, &w.chkCW1,
                    &w.chkXtra, &w.chkSin, &w.chkFreak, &w.chkXtra2})
        for (int i = 0; i <= 8; ++i) EXPECT_EQ((*a)[i].value(), 0);
    // Only these chkCell indices are unticked; 18..26 must stay ticked, as the next test shows.
    for (int i : {0, 8, 27, 35}) EXPECT_EQ(w.chkCell[i].value(), 0) << i;
    for (cx::CheckBox* c : {w.chkFrameReal, w.chkSimpleD, w.chkOrxOn, w.chkOrxWWW, w.chkStand, w.chkFineS,
                            w.chkFast1, w.chkFast2, w.chkAl, w.chkBM, w.chkCO, w.chkWMore, w.chkMainOff, w.chkOrxC,
                            w.chkOrxx, w.chkOrxA, w.chkNT})
        EXPECT_EQ(c->value(), 0) << c->name();
}

TEST(FullReset, LeavesLifeRulesJunkZonesWeightsAndOffsetsAlone) {
    cx::Driver d;
    d.run("load\n");
    cx::Program& p = d.program();
    scramble(p);
    cx::MainWindow& w = p.f1;
    // Flags 50..58 are turned on first, so the check below can see that the reset leaves them lit.
    for (int n = 50; n <= 58; ++n) w.lblfine[n].setBackColor(cx::FlagOn);
    d.run("click Label90\n");
    for (auto* a : {&w.chkSurvival, &w.chkBirth, &w.chkReBirth, &w.chkDeath, &w.chkJunk})
        for (int i = 0; i <= 8; ++i) EXPECT_EQ((*a)[i].value(), 1);
    for (int i = 18; i <= 26; ++i) EXPECT_EQ(w.chkCell[i].value(), 1) << i;
    for (cx::CheckBox* c : {w.chkJunkOn, w.chkSemiLoad, w.chkXC, w.chkXoff, w.chkOrigOr, w.ChkOrxD})
        EXPECT_EQ(c->value(), 1) << c->name();
    for (int n : {0, 7, 33, 48, 59, 330, 192, 208, 210, 232, 235, 62}) EXPECT_EQ(p.Fine[n], Mark) << n;
    for (int n = 50; n <= 57; ++n) EXPECT_EQ(w.lblfine[n].backColor(), cx::FlagOn) << n;
}

// Idle set to false stands for a run in progress. The first click must only stop it and leave
// Fine, a box and a flag as they were. The second click, made while idle, performs the reset, and
// a third must change neither that state nor the canvas hash.
TEST(FullReset, DuringARunOnlyStopsItAndTwiceIsOnce) {
    cx::Driver d;
    d.run("load\n");
    cx::Program& p = d.program();
    scramble(p);
    p.Idle = false;
    const std::string state = "table Fine\nget chkSwt(3) value\nget lblfine(400) backcolor\n";
    const std::string before = d.run(state);
    d.run("click Label90\n");
    EXPECT_TRUE(p.Idle);
    EXPECT_EQ(d.run(state), before);
    d.run("click Label90\n");
    const std::string once = d.run(state + "hash canvas\n");
    d.run("click Label90\n");
    EXPECT_EQ(d.run(state + "hash canvas\n"), once);
}

} // namespace
