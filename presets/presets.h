// Presets, reset labels and keyboard shortcuts.
#pragma once
#include <cstdint>

#include "app/program.h"

namespace cx {

void wirePresets(Program& p);

// Apply preset Index: stops a run in progress (sets Idle) and still writes
// the preset's fixed values. Indices without a preset write nothing.
void lblClear_Click(Program& p, int16_t& index);
// The "RES" label of the drawing options: zone parameters, drawing options
// and the first pen swatch.
void Label47_Click(Program& p);

} // namespace cx
