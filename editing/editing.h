// Fine-parameter editing.
#pragma once
#include <cstdint>

#include "app/program.h"

namespace cx {

void wireEditing(Program& p);
// The +1 step of fine parameter Index.
void lblFine_Click(Program& p, int16_t& index);

} // namespace cx
