#include "canvas/midi.h"

#include "platform/arith.h"

namespace cx {

int32_t noteOnWord(int32_t note, int32_t channel, int32_t velocity) {
    return wrapAdd(wrapAdd(wrapMul(velocity, 65536), wrapMul(note, 256)), wrapAdd(channel, 0x8F));
}

int32_t programChangeWord(int32_t channel, int32_t program) {
    return wrapAdd(wrapMul(program, 256), wrapAdd(0xC0, wrapSub(channel, 1)));
}

// A port still open (a run started inside another run's yield) is closed
// first, so no device is left open behind a lost handle.
void MidiOpen(Program& p) {
    if (p.MidiPortOpen) p.midi->close(p.hMidiOut);
    p.hMidiOut = p.midi->open(-1);
    p.MidiPortOpen = p.hMidiOut != 0;
}

// The handle is kept after the close; only the open state changes, so a
// second close (both ends of every run close) never reaches the device.
void MidiClose(Program& p) {
    if (!p.MidiPortOpen) return;
    p.MidiPortOpen = false;
    p.midi->close(p.hMidiOut);
}

// Messages for a port that is not open are dropped.
void MidiNote(Program& p, int32_t note, int32_t channel, int32_t velocity) {
    if (!p.MidiPortOpen) return;
    p.midi->shortMsg(p.hMidiOut, static_cast<uint32_t>(noteOnWord(note, channel, velocity)));
}

void MidiProgram(Program& p, int32_t channel, int32_t program) {
    if (!p.MidiPortOpen) return;
    p.midi->shortMsg(p.hMidiOut, static_cast<uint32_t>(programChangeWord(channel, program)));
}

} // namespace cx
