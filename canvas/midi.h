// The program's one MIDI output port: open, close, Note-On and Program
// Change.
#pragma once
#include <cstdint>

#include "program/program.h"

namespace cx {

// Opens the default synthesiser (device -1); a failed open leaves the port
// closed and reports nothing.
void MidiOpen(Program& p);
// Closes the port; without effect when it is not open.
void MidiClose(Program& p);
// Note-On of note with velocity on channel (1..16).
void MidiNote(Program& p, int32_t note, int32_t channel, int32_t velocity);
// Program Change to program on channel (1..16).
void MidiProgram(Program& p, int32_t channel, int32_t program);

// The short-message words, formed by plain 32-bit arithmetic (nothing is
// masked: callers keep their values within 0..127).
int32_t noteOnWord(int32_t note, int32_t channel, int32_t velocity);
int32_t programChangeWord(int32_t channel, int32_t program);

} // namespace cx
