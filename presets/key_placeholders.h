// Stand-ins for the family commands that the keyboard tables and reset
// labels call and that are not built yet: the MouseDown handlers of family
// labels, the Click handlers of their twins and of the group-command labels,
// and the group commands. Each one stops a run like the command it stands
// for (when Idle is False it only sets it True) and otherwise only notes its
// name in Program::PlaceholderCalls. The real commands replace this file.
#pragma once
#include "app/program.h"

namespace cx {

// Family labels: a press with button, shift state and position.
void lblFreak_MouseDown(Program& p, int button, int shift, double x, double y);
void lblItemp2_MouseDown(Program& p, int button, int shift, double x, double y);
void lblSpark_MouseDown(Program& p, int button, int shift, double x, double y);
void Label67_MouseDown(Program& p, int button, int shift, double x, double y);
void lblXtra_MouseDown(Program& p, int button, int shift, double x, double y);
void lblSin_MouseDown(Program& p, int button, int shift, double x, double y);
void lblSurvive_MouseDown(Program& p, int button, int shift, double x, double y);
void lblRebirth_MouseDown(Program& p, int button, int shift, double x, double y);
void lblSimple1_MouseDown(Program& p, int button, int shift, double x, double y);
void lblDeath_MouseDown(Program& p, int button, int shift, double x, double y);
void lblWild_MouseDown(Program& p, int button, int shift, double x, double y);
void lblJunk_MouseDown(Program& p, int button, int shift, double x, double y);
void lblSwitch_MouseDown(Program& p, int button, int shift, double x, double y);
void lblBirth_MouseDown(Program& p, int button, int shift, double x, double y);
void lblSimple_MouseDown(Program& p, int button, int shift, double x, double y);
void lblMix_MouseDown(Program& p, int button, int shift, double x, double y);
void lblResetWeight_MouseDown(Program& p, int button, int shift, double x, double y);
void lblCell2_MouseDown(Program& p, int button, int shift, double x, double y);
void lblXrnd_MouseDown(Program& p, int button, int shift, double x, double y);
void lblCell1_MouseDown(Program& p, int button, int shift, double x, double y);
// Twins and command labels.
void Label55_Click(Program& p);
void lblAllLife_Click(Program& p);
void lblAllLife1_Click(Program& p);
void lblFreakReset_Click(Program& p);
void lblItemp2Reset_Click(Program& p);
void lblSparkReset_Click(Program& p);
void lblXtraReset_Click(Program& p);
void lblSinReset_Click(Program& p);
void lblSimple1Reset_Click(Program& p);
void lblWildReset_Click(Program& p);
void lblXtra2Reset_Click(Program& p);
void lblJunkReset_Click(Program& p);
void lblSwitchReset_Click(Program& p);
void lblSimpleReset_Click(Program& p);
void Label79_Click(Program& p);
void Label24_Click(Program& p);
void Label125a_Click(Program& p);
void lblCell2Reset_Click(Program& p);
void lblXrndReset_Click(Program& p);
void Label110_Click(Program& p);
void lblCell1Reset_Click(Program& p);
// Group commands.
void MainHDummy(Program& p);
void MainHDummy1(Program& p);
void MainHDummy2(Program& p);
void XPlusDummy(Program& p);
void XLPlusDummy(Program& p);
void XLLPlusDummy(Program& p);
void OrxPlusDummy(Program& p);
void OrxPlusDummy1(Program& p);
void XtraDummy(Program& p);
void SparkItempDummy(Program& p);
void ShiftDummy1(Program& p);
void ShiftDummy2(Program& p);
void MainOffDummy(Program& p);
void AndMixDummy(Program& p);
void MixReset(Program& p);
void AllReset(Program& p);
void MixA(Program& p);
void MixD(Program& p);
void MixF(Program& p);
void MixS(Program& p);
void FinetuneMarksClear(Program& p);

void wireKeyPlaceholders(Program& p);

} // namespace cx
