// The rule families: their randomisers (no gate, no run, no mark changed),
// the press handlers of the family labels, the toggle-all twins, the group
// randomiser commands, the clearing of all marks, the weight rows and the
// life rules with their mix tables.
#pragma once
#include "program/program.h"

namespace cx {

// ---- weight rows ----
// The marked labels of the row, or the whole row when none of it is marked,
// get captions within -a..a (a: the row's range caption).
void RandomDummy(Program& p);   // 0..7 (from the value of chkSoft on), range 19
void ORandomDummyA(Program& p); // 74..81, range 102
void ORandomDummyB(Program& p); // 180..187, range 188
void CCWeightDummy(Program& p); // 192..199, range 200
void CWeightDummy(Program& p);  // 201..208, range 209
// Both O-weight rows, the six centre-cell parameters, chkNT, flag 58 and chkOrxA.
void ORandomDummy(Program& p);
// "C" and "V": gate; the left button resets the row(s), other buttons nothing.
void lblResetWeight_MouseDown(Program& p, int button, int shift, double x, double y);
void lblXXRndReset_MouseDown(Program& p, int button, int shift, double x, double y);
// "I": gate; both cell-weight rows, their presets, options and the random weights.
void lblXrndReset_Click(Program& p);

// ---- nine-box fills: each box of the range ticked with probability 1/3 ----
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

// ---- toggle-all twins: gate, then all boxes of the family on, next time off ----
void lblCell1Reset_Click(Program& p); // chkCell 18..26, then 18 unticked
void lblCell2Reset_Click(Program& p); // chkCell 0..8
void lblWildReset_Click(Program& p);  // chkCell 27..35
void lblFreakReset_Click(Program& p);
void lblXtra2Reset_Click(Program& p);
void lblSparkReset_Click(Program& p);
void lblItemp2Reset_Click(Program& p);
void lblJunkReset_Click(Program& p);
void lblSinReset_Click(Program& p);
void lblXtraReset_Click(Program& p);
void lblSimpleReset_Click(Program& p);
void lblSimple1Reset_Click(Program& p);
void lblSwitchReset_Click(Program& p);

// ---- family labels (press rule: gate; a marked label only unmarks; left
// randomises and starts a run; right marks; other buttons start a run) ----
void lblRandom_MouseDown(Program& p, int button, int shift, double x, double y);
void lblCell1_MouseDown(Program& p, int button, int shift, double x, double y);
void lblCell2_MouseDown(Program& p, int button, int shift, double x, double y);
void lblWild_MouseDown(Program& p, int button, int shift, double x, double y);
void lblXXRnd_MouseDown(Program& p, int button, int shift, double x, double y);
void lblFreak_MouseDown(Program& p, int button, int shift, double x, double y);
void lblXtra2_MouseDown(Program& p, int button, int shift, double x, double y);
void lblSpark_MouseDown(Program& p, int button, int shift, double x, double y);
void lblItemp2_MouseDown(Program& p, int button, int shift, double x, double y);
void lblJunk_MouseDown(Program& p, int button, int shift, double x, double y);
void lblSin_MouseDown(Program& p, int button, int shift, double x, double y);
void lblXtra_MouseDown(Program& p, int button, int shift, double x, double y);
void lblSimple_MouseDown(Program& p, int button, int shift, double x, double y);
void lblSimple1_MouseDown(Program& p, int button, int shift, double x, double y);
void lblSwitch_MouseDown(Program& p, int button, int shift, double x, double y);
void lblXrnd_MouseDown(Program& p, int button, int shift, double x, double y);
// "del": the mark is tested for the left button only.
void Label67_MouseDown(Program& p, int button, int shift, double x, double y);

// ---- life rules and mix tables ----
// Life letters: like the press rule, but a right press marks only without
// modifiers, and Shift+right draws the family's mix table within 0..2.
void lblSurvive_MouseDown(Program& p, int button, int shift, double x, double y);
void lblBirth_MouseDown(Program& p, int button, int shift, double x, double y);
void lblRebirth_MouseDown(Program& p, int button, int shift, double x, double y);
void lblDeath_MouseDown(Program& p, int button, int shift, double x, double y);
// "q": the press rule with Mix; a right press marks whatever the shift state.
void lblMixAuto_MouseDown(Program& p, int button, int shift, double x, double y);
// "Q": gate; the left button runs MixReset.
void lblMix_MouseDown(Program& p, int button, int shift, double x, double y);
// "r" and "R": gate, a group fill, a run.
void lblAllLife_Click(Program& p);
void lblAllLife1_Click(Program& p);
// Survival, birth (then birth 0 unticked), rebirth and death filled.
void AllLifeDummy(Program& p);
// Survival, birth and rebirth filled.
void AllLifeDummy1(Program& p);
// Gate; all 36 life boxes unticked.
void AllReset(Program& p);
// The four mix tables within 0 .. MixRange - 1; lblMix turns opaque.
void Mix(Program& p);
// Gate; one mix table drawn, lblMix opaque, a run.
void MixA(Program& p);
void MixS(Program& p);
void MixD(Program& p);
void MixF(Program& p);
// Gate; the mix tables back to 2, 1, 0, 0 and lblMix transparent.
void MixReset(Program& p);

// ---- group randomiser commands (gate, draws, run unless noted) ----
void Label110_Click(Program& p);
void Label125_Click(Program& p); // no gate, no run: acts live during a run
void Label125a_Click(Program& p);
void MainHDummy(Program& p);
void MainHDummy1(Program& p);
void MainHDummy2(Program& p);
void Label24_Click(Program& p);
void OrxPlusDummy(Program& p);
void XPlusDummy(Program& p);
void XLPlusDummy(Program& p);
void XLLPlusDummy(Program& p);
void OrxPlusDummy1(Program& p);
void AndMixDummy(Program& p);
void MainOffDummy(Program& p);
void Label55_Click(Program& p);
// The junk parameters 237..281 and 283..285, then chkJunkOn ticked; no gate, no run.
void JunkParamsDummy(Program& p);
void Label79_Click(Program& p);
void ShiftDummy1(Program& p);
void ShiftDummy2(Program& p);
void SparkItempDummy(Program& p);
void XtraDummy(Program& p);

// ---- marks ----
// Gate; every fine label that can carry a mark and twenty family labels unmarked.
void FinetuneMarksClear(Program& p);

// Binds the family labels, twins and command labels (creating those the
// window lacks) and registers the procedures and toggle variables.
void wireFamilies(Program& p);

} // namespace cx
