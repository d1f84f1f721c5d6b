// The "rese&t" menu command from a state that differs from the defaults
// everywhere: while idle and during a run, compared with the start-up
// fixture and the few differences the command is meant to leave.
#include <gtest/gtest.h>

#include "tests/unit/defaults_support.h"

using namespace cx;
using namespace cx::defaults_test;

namespace {

std::string fineQ(int n, const char* what) { return "get lblfine(" + std::to_string(n) + ") " + what; }
std::string numQ(int n) { return "fine " + std::to_string(n); }

// What a reset of the dirty state leaves different from the start-up fixture.
std::map<std::string, std::string> resetOverrides(bool duringRun) {
    std::map<std::string, std::string> o;
    // start-up's own overrides are not part of the command
    for (auto [n, v] : {std::pair{8, "1"}, {9, "1000000000"}, {10, "1000000000"}, {17, "1"}, {18, "1"}, {307, "1"}}) {
        o[fineQ(n, "caption")] = v;
        o[numQ(n)] = v;
    }
    // caption parameters: the command writes their captions only
    std::vector<int> captionOnly;
    for (int n = 0; n <= 7; ++n) captionOnly.push_back(n);
    for (int n = 33; n <= 48; ++n) captionOnly.push_back(n);
    for (int n : {59, 330}) captionOnly.push_back(n);
    for (int n = 74; n <= 81; ++n) captionOnly.push_back(n);
    for (int n = 180; n <= 187; ++n) captionOnly.push_back(n);
    for (int n = 192; n <= 199; ++n) captionOnly.push_back(n);
    for (int n = 201; n <= 208; ++n) captionOnly.push_back(n);
    for (int n : captionOnly) o[numQ(n)] = "7";
    // parameters the command does not write at all
    for (int n : {19, 49, 102, 188, 200, 209, 313, 314, 315, 390, 21, 332, 356}) {
        o[fineQ(n, "caption")] = "7";
        o[numQ(n)] = "7";
    }
    // boxes it leaves alone, and the frames their clicks showed
    for (int i = 0; i <= 8; ++i) o["get chkJunk(" + std::to_string(i) + ") value"] = "1";
    for (const char* c : {"chkMidi", "chkMidiPlus", "chkMidiInv", "Check1", "Check2"})
        o[std::string("get ") + c + " value"] = "1";
    o["get Frame7 visible"] = "True";
    o["get Frame4 visible"] = "True";
    // marks it leaves alone
    for (const char* l : {"lblJunk", "lblSin", "lblXtra"}) o[std::string("get ") + l + " backcolor"] = "16777152";
    o["var SpeedExtra"] = "100";
    o["var ClChoiceAllOff"] = "True";
    if (duringRun)
        for (int n = 180; n <= 187; ++n) o[fineQ(n, "caption")] = "7";
    return o;
}

} // namespace

class DefaultsReset : public ::testing::TestWithParam<bool> {};

TEST_P(DefaultsReset, RestoresTheDefaultsFromAnyState) {
    bool duringRun = GetParam();
    Driver d;
    d.run("load\n");
    dirty(d.program());
    // a run in progress: the run itself is not needed, only its flag
    d.program().Idle = !duringRun;
    d.run("click mnuReset\n");
    expectState(d, readFixture("startup.txt"), resetOverrides(duringRun));
}

INSTANTIATE_TEST_SUITE_P(IdleAndRunning, DefaultsReset, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "DuringRun" : "Idle"; });

TEST(DefaultsResetEdges, ResetDuringRunKeepsOWeightBUntilTheNextReset) {
    Driver d;
    d.run("load\n");
    Program& p = d.program();
    for (int n = 180; n <= 187; ++n) p.setFine(n, 3);
    p.Idle = false;
    d.run("call mnuReset_Click\n");
    EXPECT_TRUE(p.Idle); // the run ends at its next yield
    EXPECT_EQ(d.run("get lblfine(180) caption\nget lblfine(187) caption\n"), "3\n3\n");
    d.run("call mnuReset_Click\n");
    EXPECT_EQ(d.run("get lblfine(180) caption\nget lblfine(187) caption\nfine 180\n"), "0\n0\n3\n");
}

TEST(DefaultsResetEdges, DrawingFrameColourFollowsOnlyAnUntickedSwitch) {
    Driver d;
    d.run("load\n");
    // ticked: unticking it colours the frame
    d.run("set chkSemiLoad 1\n");
    EXPECT_EQ(d.run("get Frame3 backcolor\n"), "65535\n");
    d.run("click mnuReset\n");
    EXPECT_EQ(d.run("get Frame3 backcolor\nget chkSemiLoad value\n"), "12632064\n0\n");
    // already unticked: no click rule, the frame keeps whatever it shows
    d.program().f1.Frame3->setBackColor(0x123456);
    d.run("click mnuReset\n");
    EXPECT_EQ(d.run("get Frame3 backcolor\n"), std::to_string(0x123456) + "\n");
}

TEST(DefaultsResetEdges, CentreNeighbourOffWithOrxAUnticked) {
    Driver d;
    d.run("load\nset chkOrxA 1\n");
    EXPECT_EQ(d.run("get lblfine(58) backcolor\n"), std::to_string(FlagOn) + "\n");
    d.run("click mnuReset\n");
    EXPECT_EQ(d.run("get lblfine(58) backcolor\nget chkOrxA value\n"), std::to_string(FlagOff) + "\n0\n");
}

TEST(DefaultsResetEdges, StartsNoRun) {
    Driver d;
    d.run("load\nclick mnuReset\n");
    EXPECT_EQ(d.run("yields\nvar Idle\n"), "0\nTrue\n");
}
