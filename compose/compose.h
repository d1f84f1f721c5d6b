// The composition root: makes a program with every subsystem wired.
#pragma once
#include <memory>
#include <string>

#include "platform/midi.h"
#include "program/program.h"

namespace cx {

// A new program whose windows, handlers and named queries are all in place.
// folder: the program folder; midi: the MIDI backend (silent when null).
std::unique_ptr<Program> makeProgram(std::string folder, std::unique_ptr<MidiBackend> midi = nullptr);

} // namespace cx
