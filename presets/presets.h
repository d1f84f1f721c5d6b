// Presets, reset labels and keyboard shortcuts.
#pragma once
#include "app/program.h"

namespace cx {

void wirePresets(Program& p);

} // namespace cx
