// The two MIDI voices of a run: voice A on channel 2 at the head of every
// generation (while chkMidiPlus is ticked), voice B on channel 1 after the
// cell scan. Each plays at most one note per generation, when its timer has
// ticked, and re-arms its timer with an interval from the same counters.
#include "canvas/midi.h"
#include "engine/engine.h"
#include "engine/run_state.h"
#include "platform/arith.h"

namespace cx {

namespace {

// The MIDI option boxes' flags: their click rules keep them equal to the
// box being exactly 1 (a grey box counts as unticked).
bool midiInv(const Program& p) { return p.MidiInv; }
bool midiPlus(const Program& p) { return p.MidiPlus; }

} // namespace

void MidiVoiceA(Program& p, RunState& rs) {
    rs.MidiLive = 0;
    if (midiInv(p)) rs.MidiLive = rs.MidiLive2;
    if (!rs.MidiOn || !midiPlus(p)) return;
    const int32_t gen = rs.Gen;
    const int32_t live = wrapAbs(rs.MidiLive);
    const int32_t spread = wrapAbs(rs.MidiSpread);
    if (p.Timer2Tick) {
        const int32_t s = wrapAdd(live, gen);
        MidiProgram(p, 2, rs.MidiProgA[imod(s, 8)]);
        const int32_t a = imod(s, wrapAdd(wrapMul(6, imod(gen, 9)), 6));
        const int32_t b = imod(s, wrapAdd(imod(spread, 15), 15));
        const int32_t note = wrapAdd(wrapAdd(a, b), 30);
        const int32_t velocity = imod(s, wrapAdd(imod(spread, 10), 21));
        MidiNote(p, note, 2, velocity);
    }
    p.Timer2Tick = false;
    p.f1.Timer2->setInterval(wrapAdd(imod(wrapAdd(live, gen), 1000), wrapMul(50, p.Fine[62])));
}

void MidiVoiceB(Program& p, RunState& rs) {
    if (!rs.MidiOn) return;
    if (midiInv(p)) rs.MidiLive = rs.MidiLive2;
    const int32_t live = wrapAbs(rs.MidiLive);
    const int32_t spread = wrapAbs(rs.MidiSpread);
    if (p.Timer1Tick) {
        MidiProgram(p, 1, rs.MidiProgB[imod(live, 8)]);
        const int32_t note = wrapAdd(imod(live, wrapAdd(imod(spread, 7), 15)), 60);
        const int32_t velocity = imod(live, wrapAdd(imod(spread, 10), 21));
        MidiNote(p, note, 1, velocity);
    }
    p.Timer1Tick = false;
    p.f1.Timer1->setInterval(wrapAdd(imod(live, 500), wrapMul(50, p.Fine[62])));
}

} // namespace cx
