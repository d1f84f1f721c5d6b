// The composition root: the one place that makes a program. It builds the
// state, creates the main window's named labels, binds every subsystem's
// handlers in a fixed order and registers the procedures, values and tables
// that the driver and the tests reach by name. The desktop program, the
// driver, the benchmark and the tests all make their programs here.
#include "compose/compose.h"

#include <sstream>

#include "app/app.h"
#include "app/commands.h"
#include "app/neighbours.h"
#include "canvas/canvas.h"
#include "editing/editing.h"
#include "engine/engine.h"
#include "files/settings.h"
#include "platform/arith.h"
#include "presets/presets.h"
#include "rules/rules.h"

namespace cx {

namespace {
template <class T>
std::string join(const T& t) {
    std::ostringstream os;
    bool first = true;
    for (auto v : t) {
        if (!first) os << ' ';
        first = false;
        os << static_cast<long long>(v);
    }
    return os.str();
}
std::string boolText(bool b) { return b ? "True" : "False"; }

// The named values and tables the driver and the tests query.
void registerQueries(Program& prog) {
    prog.variables["Idle"] = [](Program& p) { return boolText(p.Idle); };
    prog.variables["CurrentParam"] = [](Program& p) { return numText(p.CurrentParam); };
    prog.variables["CurrentFile"] = [](Program& p) { return p.CurrentFile; };
    prog.variables["SpeedExtra"] = [](Program& p) { return numText(p.SpeedExtra); };
    prog.variables["OrigOrIndex"] = [](Program& p) { return numText(p.OrigOrIndex); };
    prog.variables["DrawFileStarted"] = [](Program& p) { return boolText(p.DrawFileStarted); };
    prog.variables["SettingsFlag"] = [](Program& p) { return numText(p.SettingsFlag); };
    prog.variables["Timer1Tick"] = [](Program& p) { return boolText(p.Timer1Tick); };
    prog.variables["Timer2Tick"] = [](Program& p) { return boolText(p.Timer2Tick); };
    prog.variables["ColMinOff"] = [](Program& p) { return numText(p.ColMinOff); };
    prog.variables["LastShift"] = [](Program& p) { return numText(p.LastShift); };
    prog.variables["FineClickBlocked"] = [](Program& p) { return boolText(p.FineClickBlocked); };
    prog.variables["ProgramFolder"] = [](Program& p) { return p.programFolder; };
    prog.variables["StartX"] = [](Program& p) { return numText(p.StartX); };
    prog.variables["StartY"] = [](Program& p) { return numText(p.StartY); };
    prog.variables["PrevX"] = [](Program& p) { return numText(p.PrevX); };
    prog.variables["PrevY"] = [](Program& p) { return numText(p.PrevY); };
    prog.variables["HasRubber"] = [](Program& p) { return boolText(p.HasRubber); };
    prog.variables["hMidiOut"] = [](Program& p) { return numText(static_cast<int32_t>(p.hMidiOut)); };
    for (auto [name, ptr] : {std::pair{"SemiStep1", &Program::SemiStep1}, {"SemiStep2", &Program::SemiStep2},
                             {"SemiStep3", &Program::SemiStep3}, {"SemiShift1", &Program::SemiShift1},
                             {"SemiShift2", &Program::SemiShift2}, {"SemiShift3", &Program::SemiShift3}}) {
        auto member = ptr;
        prog.variables[name] = [member](Program& p) { return numText(p.*member); };
    }

    prog.tables["ArrayColour"] = [](Program& p) { return join(p.ArrayColour); };
    prog.tables["DrawColour"] = [](Program& p) { return join(p.DrawColour); };
    prog.tables["DelaySteps"] = [](Program& p) { return join(p.DelaySteps); };
    prog.tables["DelayFactors"] = [](Program& p) { return join(p.DelayFactors); };
    prog.tables["MidiInstruments"] = [](Program& p) { return join(p.MidiInstruments); };
    prog.tables["SurviveMix"] = [](Program& p) { return join(p.SurviveMix); };
    prog.tables["BirthMix"] = [](Program& p) { return join(p.BirthMix); };
    prog.tables["ReBirthMix"] = [](Program& p) { return join(p.ReBirthMix); };
    prog.tables["DeathMix"] = [](Program& p) { return join(p.DeathMix); };
    prog.tables["RndWeightTab"] = [](Program& p) { return join(p.RndWeightTab); };
    prog.tables["Fine"] = [](Program& p) { return join(p.Fine); };
}

} // namespace

std::unique_ptr<Program> makeProgram(std::string folder, std::unique_ptr<MidiBackend> midi) {
    auto owner = std::make_unique<Program>(Program::Key{}, std::move(folder), std::move(midi));
    Program& p = *owner;
    buildNamedLabels(p);
    registerQueries(p);
    // The order of binding is kept as it has always been: where two steps
    // bind the same event, the later one holds.
    wireApp(p);
    wireCanvas(p);
    wireEditing(p);
    wireEngine(p);
    wireFiles(p);
    wireRules(p);
    // The main window's small commands (pacing, MIDI options, seeding) are
    // bound with the randomisers, whose callers they share.
    wireCommands(p);
    wirePresets(p);
    // What the defaults command relies on in the other subsystems.
    wireNeighbours(p);
    wireLinkedBoxes(p);
    wireWeights(p);
    return owner;
}

} // namespace cx
