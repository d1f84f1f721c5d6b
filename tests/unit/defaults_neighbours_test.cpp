// The neighbour offsets and the neighbour choice: default offsets, random
// offsets and flags, the family labels "12" and "Z" and their twins.
#include <gtest/gtest.h>

#include "app/neighbours.h"
#include "tests/unit/defaults_support.h"

using namespace cx;
using namespace cx::defaults_test;

namespace {

// Checks the neighbour offset captions and the nine neighbour flags through driver scripts:
// resetting and drawing offsets, drawing flags, the alternating reset label, the two family
// labels' press rule, and presses made during a run. Loaded builds a Driver with a given seed, so
// the random draws repeat for that seed, and loads the program. offsets() reads the offset
// captions in DstOffsetParams order, and flags() reads parameters 50..58 as on where their back
// colour is FlagOn.
struct Loaded {
    Driver d;
    Program& p;
    // Tests that pass no seed all draw from seed 1.
    explicit Loaded(uint64_t seed = 1) : d(DriverOptions{"", seed}), p(d.program()) { d.run("load\n"); }
    std::string q(const std::string& script) { return d.run(script); }
    Label& fine(int n) { return p.f1.lblfine[n]; }
    std::vector<std::string> offsets() {
        std::vector<std::string> v;
        for (int n : DstOffsetParams) v.push_back(fine(n).caption());
        return v;
    }
    std::vector<bool> flags() {
        std::vector<bool> v;
        // Index 8 is flag 58, the one chkOrxA follows.
        for (int n = 50; n <= 58; ++n) v.push_back(fine(n).backColor() == FlagOn);
        return v;
    }
};

// The reset captions, in DstOffsetParams order.
const std::vector<std::string> DefaultOffsets = {"1", "0", "1", "1", "0", "1", "-1", "1", "-1",
                                                 "0", "-1", "-1", "0", "-1", "1", "-1", "0", "0"};

} // namespace

TEST(NeighbourOffsets, ResetWritesTheDefaultColumnCaptionsOnly) {
    Loaded t;
    // Numbers set to 5 so the check after the reset shows it writes captions only.
    for (int n : DstOffsetParams) t.p.setFine(n, 5);
    t.q("call ResetDST\n");
    EXPECT_EQ(t.offsets(), DefaultOffsets);
    for (int n : DstOffsetParams) EXPECT_EQ(t.p.Fine[n], 5) << n;
    // the twin does the same when idle
    for (int n : DstOffsetParams) t.fine(n).setCaption("4");
    t.q("click lblResetDistance\n");
    EXPECT_EQ(t.offsets(), DefaultOffsets);
}

TEST(NeighbourOffsets, RandomOffsetsLieWithinTheRange) {
    // The seed is the range, so each range draws its own sequence.
    for (int a : {1, 2, 4}) {
        Loaded t(static_cast<uint64_t>(a));
        t.fine(DstRangeParam).setCaption(std::to_string(a));
        std::set<int> seen;
        for (int round = 0; round < 40; ++round) {
            t.q("call DSTDummy\n");
            for (const std::string& c : t.offsets()) {
                int v = std::stoi(c);
                EXPECT_GE(v, -a) << c;
                EXPECT_LE(v, a) << c;
                EXPECT_EQ(std::to_string(v), c); // plain decimal text
                seen.insert(v);
            }
        }
        // every value of -a..a turns up
        EXPECT_EQ(seen.size(), static_cast<size_t>(2 * a + 1)) << "range " << a;
    }
}

TEST(NeighbourOffsets, OnlyMarkedOffsetsAreDrawn) {
    Loaded t;
    t.fine(DstRangeParam).setCaption("9");
    // Only parameter 35 is marked; with range 9 its caption may move and no other may.
    t.fine(35).setBackColor(FineMarkBack);
    auto before = t.offsets();
    bool moved = false;
    for (int round = 0; round < 10; ++round) {
        t.q("call DSTDummy\n");
        auto now = t.offsets();
        for (size_t i = 0; i < now.size(); ++i)
            if (DstOffsetParams[i] != 35) { EXPECT_EQ(now[i], before[i]) << DstOffsetParams[i]; }
        // Index 2 of the offsets is taken as parameter 35's place. A draw may repeat the old
        // value, so movement is sought over ten rounds, not in each one.
        moved |= now[2] != before[2];
    }
    EXPECT_TRUE(moved);
}

TEST(NeighbourOffsets, RangeReadsTheCaptionRoundedOrZero) {
    Loaded t;
    // not a number: every offset becomes 0
    t.fine(DstRangeParam).setCaption("abc");
    t.q("call DSTDummy\n");
    for (const std::string& c : t.offsets()) EXPECT_EQ(c, "0");
    // 0.5 rounds to 0 (half to even): still all 0
    t.fine(DstRangeParam).setCaption("0.5");
    t.q("call DSTDummy\n");
    for (const std::string& c : t.offsets()) EXPECT_EQ(c, "0");
}

TEST(NeighbourChoice, RandomFlagsKeepOrxAWithTheCentre) {
    Loaded t;
    std::set<std::vector<bool>> patterns;
    for (int round = 0; round < 30; ++round) {
        t.q("call ClChoice\n");
        auto f = t.flags();
        patterns.insert(f);
        // chkOrxA is ticked exactly when flag 58 is on, round after round.
        EXPECT_EQ(t.p.f1.chkOrxA->value(), f[8] ? 1 : 0);
    }
    EXPECT_GT(patterns.size(), 10u); // the flags are drawn, not fixed
}

// Presses alternate all off, then all on; both set parameter 436 to 99, and ClChoiceAllOff reads
// True after the off press.
TEST(NeighbourChoice, TwinSwitchesAllOffThenAllOn) {
    Loaded t;
    t.q("click lblClReset\n");
    EXPECT_EQ(t.flags(), std::vector<bool>(9, false));
    EXPECT_EQ(t.q("get chkOrxA value\nfine 436\nget lblfine(436) caption\nvar ClChoiceAllOff\n"), "0\n99\n99\nTrue\n");
    t.q("click lblClReset\n");
    EXPECT_EQ(t.flags(), std::vector<bool>(9, true));
    EXPECT_EQ(t.q("get chkOrxA value\nfine 436\n"), "1\n99\n");
    // the defaults leave the alternation alone: the next press switches off
    t.q("click mnuReset\nclick lblClReset\n");
    EXPECT_EQ(t.flags(), std::vector<bool>(9, false));
}

// The press rule of the two family labels.
class FamilyPress : public ::testing::TestWithParam<const char*> {};

// Button 2 marks the label; the next press with 1, 2 or 4 unmarks it, so a right press on a marked
// label unmarks rather than marks.
TEST_P(FamilyPress, RightMarksAnyLaterPressUnmarks) {
    Loaded t;
    std::string l = GetParam();
    t.fine(35).setBackColor(FineMarkBack); // a marked offset does not matter to the family label
    auto offsets = t.offsets();
    auto flags = t.flags();
    t.q("press " + l + " 2 0\n");
    EXPECT_EQ(t.p.f1.label(l).backColor(), FamilyMarkBack);
    // Each round starts from a marked label, made so by the previous right press.
    for (int button : {1, 2, 4}) {
        t.q("press " + l + " " + std::to_string(button) + " 0\n");
        EXPECT_EQ(t.p.f1.label(l).backColor(), FamilyNormalBack) << button;
        t.q("press " + l + " 2 0\n"); // mark again
    }
    // none of these presses randomised anything
    EXPECT_EQ(t.offsets(), offsets);
    EXPECT_EQ(t.flags(), flags);
}

TEST_P(FamilyPress, LeftRandomisesMiddleDoesNot) {
    Loaded t;
    std::string l = GetParam();
    // Range 9 gives each offset room to change on a left press.
    t.fine(DstRangeParam).setCaption("9");
    auto offsets = t.offsets();
    auto flags = t.flags();
    // both presses start a run: it is stopped at its first yield
    t.q("at 1 click cmdStart\npress " + l + " 4 0\n");
    // Button 4 is the middle press: offsets and flags stay as they were.
    EXPECT_EQ(t.offsets(), offsets);
    EXPECT_EQ(t.flags(), flags);
    EXPECT_EQ(t.p.f1.label(l).backColor(), FamilyNormalBack);
    bool changedAny = false;
    // Five left presses, since one draw could leave everything as it was.
    for (int round = 0; round < 5; ++round) {
        t.q("at 1 click cmdStart\npress " + l + " 1 0\n");
        changedAny |= t.offsets() != offsets || t.flags() != flags;
    }
    EXPECT_TRUE(changedAny);
    EXPECT_EQ(t.p.f1.label(l).backColor(), FamilyNormalBack);
}

// Both labels run the same press rule, each as one instance of the suite.
INSTANTIATE_TEST_SUITE_P(Labels, FamilyPress, ::testing::Values("lblDistance", "lblClChoice"));

TEST(NeighbourLabels, DuringARunAPressOnlyStopsIt) {
    for (const char* script : {"press lblDistance 1 0\n", "press lblDistance 2 0\n", "press lblClChoice 1 0\n",
                               "press lblClChoice 4 0\n", "click lblResetDistance\n", "click lblClReset\n"}) {
        Loaded t;
        // The mark and the captions of 3 differ from what a reset or unmark would write, so any
        // such write would show in the snapshot.
        t.p.f1.label("lblClChoice").setBackColor(FamilyMarkBack);
        for (int n : DstOffsetParams) t.fine(n).setCaption("3");
        auto before = snapshot(t.p);
        // Idle is set false after the snapshot, so the stop that sets it back to True leaves the
        // snapshots equal.
        t.p.Idle = false;
        t.q(script);
        EXPECT_TRUE(t.p.Idle) << script;
        EXPECT_TRUE(changed(before, snapshot(t.p)).empty()) << script;
    }
}

// A left or middle press starts a run.
TEST(NeighbourLabels, LeftAndMiddlePressesStartARun) {
    for (const char* press : {"press lblDistance 1 0\n", "press lblDistance 4 0\n", "press lblClChoice 1 0\n",
                              "press lblClChoice 4 0\n"}) {
        Loaded t;
        // The scheduled click stops the run at its second yield; printing 2 shows the press began
        // one.
        EXPECT_EQ(t.q(std::string("at 2 click cmdStart\n") + press + "yields\nvar Idle\n"), "2\nTrue\n") << press;
    }
}
