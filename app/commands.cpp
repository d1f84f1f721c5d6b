/*
 * Handles a handful of main-window commands. The pacing keys adjust SpeedExtra and the MIDI boxes
 * copy their tick into flags. The two seeding commands go through a shared idle gate, then
 * re-derive the semi-lattice numbers and start a run. wireCommands binds these handlers to
 * controls and also registers each one by name in p.procedures, with the two MIDI flags in
 * p.variables.
 */
#include "app/commands.h"

#include "engine/engine.h"
#include "platform/arith.h"
#include "rules/rules.h"

namespace cx {

namespace {

constexpr int32_t SpeedStep = 50;

// A run in progress only stops; returns false then.
bool idleGate(Program& p) {
    // Idle false means a run is going: the first press only sets Idle, and a second press then
    // carries out the command.
    if (p.Idle) return true;
    p.Idle = true;
    return false;
}

} // namespace

void SpeedMinusNew(Program& p) { p.SpeedExtra = wrapAdd(p.SpeedExtra, SpeedStep); }

void SpeedPlusNew(Program& p) {
    p.SpeedExtra = wrapSub(p.SpeedExtra, SpeedStep);
    // For example, 30 minus 50 gives -20, which is raised back to 0.
    if (p.SpeedExtra < 0) p.SpeedExtra = 0;
}

void chkMidiInv_Click(Program& p) { p.MidiInv = p.f1.chkMidiInv->value() == 1; }

void chkMidiPlus_Click(Program& p) { p.MidiPlus = p.f1.chkMidiPlus->value() == 1; }

// A SemiDiv caption that reads as 0 fails in SemiMod before any number
// changes; the error reaches the event's boundary and no run starts.
void lblSemi_Click(Program& p) {
    if (!idleGate(p)) return;
    SemiMod(p);
    cmdStart_Click(p);
}

void AllSeedDummy(Program& p) {
    if (!idleGate(p)) return;
    for (int32_t n : {21, 29}) {
        // SRnd is handed a local copy of each number, 21 and then 29, rather than the loop
        // variable itself.
        int32_t i = n;
        SRnd(p, i);
    }
    SemiMod(p);
    cmdStart_Click(p);
}

void wireCommands(Program& p) {
    MainWindow& w = p.f1;
    // The label is made only when no control of that name exists yet, so a second wiring adds no
    // duplicate.
    if (!w.form.find("lblSemi")) w.form.add<Label>("lblSemi", -1, w.Frame5).setCaption("n");
    w.label("lblSemi").onClick = [&p] { lblSemi_Click(p); };
    w.chkMidiInv->onClick = [&p] { chkMidiInv_Click(p); };
    w.chkMidiPlus->onClick = [&p] { chkMidiPlus_Click(p); };

    for (auto [name, fn] : {std::pair{"SpeedMinusNew", &SpeedMinusNew}, {"SpeedPlusNew", &SpeedPlusNew},
                            {"chkMidiInv_Click", &chkMidiInv_Click}, {"chkMidiPlus_Click", &chkMidiPlus_Click},
                            {"lblSemi_Click", &lblSemi_Click}, {"AllSeedDummy", &AllSeedDummy}}) {
        // A structured binding cannot be captured by a C++17 lambda, so the function pointer is
        // copied first.
        auto f = fn;
        p.procedures[name] = [f](Program& q, const std::vector<int>&) { f(q); };
    }
    p.variables["MidiInv"] = [](Program& q) { return std::string(q.MidiInv ? "True" : "False"); };
    p.variables["MidiPlus"] = [](Program& q) { return std::string(q.MidiPlus ? "True" : "False"); };
}

} // namespace cx
