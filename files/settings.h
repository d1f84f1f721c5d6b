// Settings files and the Save/Open dialog.
#pragma once
#include "app/program.h"

namespace cx {

void wireFiles(Program& p);
// The dialog window, loaded (and placed) when it was not.
Form& dialogForm(Program& p);
// Loads the settings file named by CurrentFile.
void TryDummy(Program& p);

} // namespace cx
