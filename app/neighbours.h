// The custom neighbourhood's two families: the neighbour offsets (eighteen
// caption parameters in units of Zoom) and the neighbour choice (flags
// 50..58), each with its family label and twin.
#pragma once
#include "program/program.h"

namespace cx {

// The fine parameters of the neighbour offsets: dx and dy of neighbours 0..8.
constexpr int DstOffsetParams[18] = {33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 59, 330};
constexpr int DstRangeParam = 49;
constexpr int HitValueModParam = 436;

// Random offsets within -a..a (a: the caption of 49), for the marked offset
// labels or all of them when none is marked.
void DSTDummy(Program& p);
// Random neighbour choice; chkOrxA follows flag 58.
void ClChoice(Program& p);
// Family labels "12" and "Z".
void lblDistance_MouseDown(Program& p, int button, int shift, double x, double y);
void lblClChoice_MouseDown(Program& p, int button, int shift, double x, double y);
// Twins: default offsets; all flags off, then all on, in turn.
void lblResetDistance_Click(Program& p);
void lblClReset_Click(Program& p);

void wireNeighbours(Program& p);

} // namespace cx
