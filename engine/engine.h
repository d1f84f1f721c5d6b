// The generation engine: the Start/Stop handler is the whole run.
#pragma once
#include "app/program.h"

namespace cx {

void wireEngine(Program& p);
void cmdStart_Click(Program& p);

} // namespace cx
