// The defaults command, the neighbour labels, presets, resets, linked boxes
// and the canvas window entered inside a real run's yield. Each case is
// compared with the same run stopped by the Start button at the same yield:
// the guarded ones only stop the run, the others act and let it go on.
#include <gtest/gtest.h>

#include <functional>

#include "tests/unit/defaults_support.h"

using namespace cx;
using namespace cx::defaults_test;

namespace {

struct DuringRun {
    const char* name;
    std::function<void(Program&)> before; // the state the run starts from
    std::string command;                   // entered at the run's first yield
    bool stopsTheRun;
    std::set<std::string> changes; // what differs from the plainly stopped run
};

std::string cap(int n) { return "lblfine(" + std::to_string(n) + ").caption"; }
std::string num(int n) { return "Fine(" + std::to_string(n) + ")"; }

std::set<std::string> captionAndNumber(std::initializer_list<int> params) {
    std::set<std::string> s;
    for (int n : params) {
        s.insert(cap(n));
        s.insert(num(n));
    }
    return s;
}

// Captions of the weight rows and offsets away from their defaults, and a few
// parameters that the presets and resets write.
void moved(Program& p) {
    for (int n = 0; n <= 7; ++n) p.f1.lblfine[n].setCaption("5");
    for (int n = 180; n <= 187; ++n) p.f1.lblfine[n].setCaption("3");
    p.f1.lblfine[74].setCaption("4");
    for (int n : {33, 34, 59, 330}) p.f1.lblfine[n].setCaption("2");
    for (int n : {12, 70, 296}) p.setFine(n, 7);
}

std::set<std::string> resetDuringRun() {
    // everything but the second O-weight row; start-up's own overrides go
    std::set<std::string> s = captionAndNumber({8, 9, 17, 18, 307, 12, 70, 296});
    for (int n = 0; n <= 7; ++n) s.insert(cap(n));
    for (int n : {33, 34, 59, 330, 74}) s.insert(cap(n));
    return s;
}

const DuringRun Cases[] = {
    {"Reset", moved, "click mnuReset", true, resetDuringRun()},
    {"DistanceLeft", moved, "press lblDistance 1 0", true, {}},
    {"DistanceRight", moved, "press lblDistance 2 0", true, {}},
    {"ClChoiceMiddle", moved, "press lblClChoice 4 0", true, {}},
    {"ResetDistance", moved, "click lblResetDistance", true, {}},
    {"ClReset", moved, "click lblClReset", true, {}},
    {"Preset43", moved, "click lblClear(43)", true, captionAndNumber({70})},
    {"EmptyPreset", moved, "click lblClear(4)", true, {}},
    {"ZoneReset", moved, "click Label47", true, {}},
    {"ResetWeight", moved, "call ResetWeight", true, {}},
    {"ResetOWeight", moved, "call ResetOWeight", true, {}},
    {"DrawingSwitchKey", moved, "call SemiLoadDummy", true, {}},
    {"OrxAToggle", moved, "call OrxADummy", true, {}},
    {"CanvasPress", moved, "down Form2 1 0 50 50", true, {}},
    {"CanvasResize", moved, "resize Form2 200 150", true, {"canvas.size"}},
    {"Check1", moved, "click Check1", false, {"Check1.value", "Frame7.visible"}},
    {"OrxABox", moved, "set chkOrxA 1", false, {"chkOrxA.value", "lblfine(58).back"}},
    {"DrawingSwitchBox", moved, "set chkSemiLoad 1", false, {"chkSemiLoad.value", "Frame3.back"}},
};

void PrintTo(const DuringRun& c, std::ostream* os) { *os << c.name; }

// The state of one driver, less the paths of its own folder.
std::map<std::string, std::string> state(Program& p) {
    auto s = snapshot(p);
    s.erase("var CurrentFile");
    s.erase("var ProgramFolder");
    return s;
}

class DefaultsDuringRun : public ::testing::TestWithParam<DuringRun> {};

} // namespace

TEST_P(DefaultsDuringRun, GuardedOnlyStopUnguardedActAndGoOn) {
    const DuringRun& c = GetParam();
    Driver plain, with;
    for (Driver* d : {&plain, &with}) {
        d->run("load\n");
        c.before(d->program());
    }
    const std::string stop = c.stopsTheRun ? "" : "at 2 click cmdStart\n";
    const std::string yields = c.stopsTheRun ? "1\n" : "2\n";
    EXPECT_EQ(plain.run((c.stopsTheRun ? "at 1 click cmdStart\n" : stop) + "click cmdStart\nyields\n"), yields);
    EXPECT_EQ(with.run("at 1 " + c.command + "\n" + stop + "click cmdStart\nyields\n"), yields);
    EXPECT_EQ(with.run("var Idle\nget cmdStart caption\nmessages\n"), "True\nStart\n(none)\n");
    EXPECT_EQ(changed(state(plain.program()), state(with.program())), c.changes);
}

INSTANTIATE_TEST_SUITE_P(Commands, DefaultsDuringRun, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });
