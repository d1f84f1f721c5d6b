// Small commands of the main window: the pacing keys' extra busy-wait, the
// MIDI option boxes and the seeding commands. The timers' handlers live with
// the run (engine/engine.h).
#pragma once
#include "program/program.h"

namespace cx {

// "," slows the picture: 50 more busy-wait steps per generation.
void SpeedMinusNew(Program& p);
// "." takes 50 steps away, never below 0.
void SpeedPlusNew(Program& p);
// The MIDI option flags follow their boxes (ticked: exactly 1).
void chkMidiInv_Click(Program& p);
void chkMidiPlus_Click(Program& p);
// "n": gate, new semi-lattice numbers, then a run.
void lblSemi_Click(Program& p);
// Ctrl+N: gate, new SemiDiv and SeedPattern, new numbers, then a run.
void AllSeedDummy(Program& p);

void wireCommands(Program& p);

} // namespace cx
