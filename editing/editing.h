// Fine-parameter editing: the step handlers of the fine labels, the marks and
// flag switches of a press, and the keys that step the current parameter.
#pragma once
#include <cstdint>

#include "program/program.h"

namespace cx {

void wireEditing(Program& p);

// The +1 step of fine parameter Index (a click on its label, or code): the
// next value within its range, or for a pen swatch the pen selection. Calls
// from code are never refused.
void lblFine_Click(Program& p, int16_t& index);
// The click event of a fine label: the click that follows a press which
// blocked it does nothing, and clears the block.
void lblFine_ClickEvent(Program& p, int16_t index);
// The double-click event of a fine label: two steps down.
void lblFine_DblClick(Program& p, int16_t index);
// One step down on command (the keyboard tables and "z").
void lblFineDummyDblClick(Program& p, int16_t index);
// A press on a fine label: current parameter, marks, flag switches and the
// click block.
void lblFine_MouseDown(Program& p, int16_t index, int16_t button, int16_t shift, float x, float y);

// The keys "z" and "x": one step down or up of the current parameter.
void SpeedMinus(Program& p);
void SpeedPlus(Program& p);

} // namespace cx
