// Rule families and randomisation.
#pragma once
#include <cstdint>

#include "program/program.h"

namespace cx {

void wireRules(Program& p);
// Random value for fine parameter n within its random range.
void SRnd(Program& p, int32_t& n);

// ---- linked boxes: click rules, run whenever the box's value changes ----
// Flag 58 follows the box.
void chkOrxA_Click(Program& p);
// Ticking sets parameter 210 to 1 while its caption reads 0.
void chkJunkOn_Click(Program& p);
// Ticking unticks chkSemiLoad.
void chkNoDraw_Click(Program& p);
// The drawing switch: colours its frame and unticks chkNoDraw when ticked.
void chkSemiLoad_Click(Program& p);
// Frame switches: show or hide the weights frame and the Xor-mask frame.
void Check1_Click(Program& p);
void Check2_Click(Program& p);
void wireLinkedBoxes(Program& p);

// ---- option toggles (turn one box over; all but SemiLoadDummy start a run) ----
void WPDummy(Program& p);
void W1PDummy(Program& p);
void W2PDummy(Program& p);
void OrxADummy(Program& p);
void CODummy(Program& p);
void SemiLoadDummy(Program& p);

// ---- weight resets ----
// Weight0..Weight7 captions to "0".
void ResetWeight(Program& p);
// Both O-weight rows to "0", the centre-cell presets, chkOrxA and chkNT off.
void ResetOWeight(Program& p);
void wireWeights(Program& p);

} // namespace cx
