#include "presets/presets.h"

namespace cx {

void wirePresets(Program& p) { (void)p; }

} // namespace cx
