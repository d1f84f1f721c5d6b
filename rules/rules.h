// Rule families and randomisation.
#pragma once
#include <cstdint>

#include "app/program.h"

namespace cx {

void wireRules(Program& p);
// Random value for fine parameter n within its random range.
void SRnd(Program& p, int32_t& n);

} // namespace cx
