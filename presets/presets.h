// Presets, reset labels and keyboard shortcuts.
#pragma once
#include <cstdint>

#include "program/program.h"

namespace cx {

void wirePresets(Program& p);

// Apply preset Index: stops a run in progress (sets Idle) and still writes
// the preset's fixed values. Indices without a preset write nothing.
void lblClear_Click(Program& p, int16_t& index);
// The "RES" label of the drawing options: zone parameters, drawing options
// and the first pen swatch.
void Label47_Click(Program& p);

// The reset labels; all but "SHIFT", "  ON", "B O T H", "MORPH" and the eraser
// swatch (Label49) only stop a run when one is going.
void Label90_Click(Program& p);
void Label102_Click(Program& p);
void Label107_Click(Program& p);
void Label108_Click(Program& p);
void Label111_Click(Program& p);
void Label12_Click(Program& p);
void Label121_Click(Program& p);
void Label14_Click(Program& p);
void Label2_Click(Program& p);
void Label21_Click(Program& p);
void Label28_Click(Program& p);
void Label33_Click(Program& p);
void Label35_Click(Program& p);
void Label39_Click(Program& p);
void Label45_Click(Program& p);
void Label49_Click(Program& p);
void Label5_Click(Program& p);
void Label52_Click(Program& p);
void Label57_Click(Program& p);
void Label73_Click(Program& p);
void Label78_Click(Program& p);
void Label8_Click(Program& p);
void Label84_Click(Program& p);
void Label85_Click(Program& p);
void Label94_Click(Program& p);
void lblColR_Click(Program& p);
void lblDDDD_Click(Program& p);
void lblFast_Click(Program& p);
void lblMidii_Click(Program& p);
void lblxxyy_Click(Program& p);
// Creates the reset labels and binds their clicks.
void wireResetLabels(Program& p);

} // namespace cx
