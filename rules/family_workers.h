// The randomisers of the rule families that "move" and the weight-group
// commands call: no arguments, no gate, no run, no mark changed.
#pragma once
#include "app/program.h"

namespace cx {

// Weight rows: the marked labels of the row, or the whole row when none of
// it is marked, get captions within -a..a (a: the row's range caption).
void RandomDummy(Program& p);   // 0..7 (from the value of chkSoft on), range 19
void ORandomDummyA(Program& p); // 74..81, range 102
void ORandomDummyB(Program& p); // 180..187, range 188
void CCWeightDummy(Program& p); // 192..199, range 200
void CWeightDummy(Program& p);  // 201..208, range 209
// Both O-weight rows, the six centre-cell parameters, chkNT, flag 58 and chkOrxA.
void ORandomDummy(Program& p);

// Nine-box fills: each box of the range ticked with probability 1/3.
void CWDummy(Program& p);        // chkCW 1..8
void CW1Dummy(Program& p);       // chkCW1 1..8
void lblCellDummy1(Program& p);  // chkCell 18..26, then 18 unticked
void lblCellDummy2(Program& p);  // chkMainOff unticked, chkCell 0..8, then 0 unticked
void WildDummy1(Program& p);     // chkMainOff unticked, chkCell 27..35, then 27 unticked
void SurviveDummy(Program& p);   // chkSurvival 0..8
void BirthDummy(Program& p);     // chkBirth 0..8
void ReBirthDummy(Program& p);   // chkReBirth 0..8
void DeathDummy(Program& p);     // chkDeath 0..8
void LblFreakDummy(Program& p);  // chkFreak 0..8
void lblXtra2Dummy(Program& p);  // chkXtra2 0..8, then 0 unticked
void lblSparkDummy(Program& p);  // chkSpark 1..8
void lblItemp2Dummy(Program& p); // chkItemp2 1..8
void lblJunkDummy(Program& p);   // chkJunk 1..8
void lblSinDummy(Program& p);    // chkSin 1..8
void lblXtraDummy(Program& p);   // chkXtra 1..8
void SimpleDummy(Program& p);    // chkSimple 1..8
void Simple1Dummy(Program& p);   // chkSimple1 1..8
void SwtDummy(Program& p);       // chkSwt 1..8

// The four mix tables within 0 .. MixRange - 1; lblMix turns opaque.
void Mix(Program& p);
// The junk parameters 237..281 and 283..285, then chkJunkOn ticked.
void JunkParamsDummy(Program& p);

void wireFamilyWorkers(Program& p);

} // namespace cx
