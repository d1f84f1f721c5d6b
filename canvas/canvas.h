// The canvas window: placement, loading and unloading.
#pragma once
#include "app/program.h"

namespace cx {

void wireCanvas(Program& p);
// The canvas window, loaded (and placed by its Load handler) when it was not.
Form& canvasForm(Program& p);
// The canvas window's close: releases it; the next use loads it again.
void unloadCanvas(Program& p);
void Form2_Load(Program& p);

} // namespace cx
