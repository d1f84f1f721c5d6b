// The keyboard entry of the main window: the shortcut table by key code and
// shift state, and the one by character.
#pragma once
#include "program/program.h"

namespace cx {

void Form_KeyDown(Program& p, int keyCode, int shift);
void Form_KeyPress(Program& p, int ascii);

} // namespace cx
