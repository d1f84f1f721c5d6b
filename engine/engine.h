// The generation engine: the Start/Stop handler is the whole run.
#pragma once
#include <cstdint>

#include "program/program.h"

namespace cx {

struct RunState;

void wireEngine(Program& p);

// Start/Stop: stops a run that is going, otherwise runs one to its end.
void cmdStart_Click(Program& p);

// The timers only raise the tick flags of the MIDI voices.
void Timer1_Timer(Program& p);
void Timer2_Timer(Program& p);

// Writes the semi-lattice start pattern into CellNow.
void SeedNumbersConst(Program& p);
// Draws new semi-lattice steps and shifts.
void SemiMod(Program& p);

// ---- pieces of the run, also used by the benchmark and tests -------------------

// The settings snapshot taken once at Start.
void TakeSnapshot(Program& p, RunState& rs);
// Head of a generation: clear the canvas and copy it into the memory bitmap.
void ClearIntoMemory(Program& p, RunState& rs);
// MIDI voice A at the head of a generation, voice B after its scan.
void MidiVoiceA(Program& p, RunState& rs);
void MidiVoiceB(Program& p, RunState& rs);
// The cell scan of one generation.
void CellScanGeneration(Program& p, RunState& rs);
// Copy the memory bitmap to the canvas.
void MemoryToCanvas(Program& p, RunState& rs);
// The three block copies that age the planes by one generation.
void PlaneShift(Program& p, int32_t planeBytes);
// The per-generation busy-wait; returns the passes its loop made.
int64_t SpeedDelay(Program& p);
// An empty counting loop from 0 to count; returns the passes it made.
int64_t BusyWait(int32_t count);

// The last generation a run computes.
constexpr int32_t GenLimit = 100000000;

} // namespace cx
