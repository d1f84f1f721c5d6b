/*
 * Gives a set of mouse-down and click handlers, and some named routines, one shared body that
 * records calls on the Program. The first of these calls on a Program whose Idle is false only
 * sets Idle and records nothing. Every later call appends the caller's fixed name to
 * PlaceholderCalls, in call order and with repeats kept. wireKeyPlaceholders registers a function
 * under "PlaceholderCalls" in p.variables that turns that list into one line of text.
 */
#include "presets/key_placeholders.h"

namespace cx {

namespace {
void standIn(Program& p, const char* name) {
    // Idle works as a one-shot gate shared by every function here, and nothing in this file clears
    // it. So calling lblSin_MouseDown, then Label55_Click, then lblSin_MouseDown on a fresh
    // Program records only "Label55_Click" and "lblSin_MouseDown".
    if (!p.Idle) {
        p.Idle = true;
        return;
    }
    p.PlaceholderCalls.push_back(name);
}
} // namespace

// Each MouseDown handler ignores its two int and two double arguments. Only the program and the
// handler's own name reach standIn, so the button and the point are not recorded.
void lblFreak_MouseDown(Program& p, int, int, double, double) { standIn(p, "lblFreak_MouseDown"); }
void lblItemp2_MouseDown(Program& p, int, int, double, double) { standIn(p, "lblItemp2_MouseDown"); }
void lblSpark_MouseDown(Program& p, int, int, double, double) { standIn(p, "lblSpark_MouseDown"); }
void Label67_MouseDown(Program& p, int, int, double, double) { standIn(p, "Label67_MouseDown"); }
void lblXtra_MouseDown(Program& p, int, int, double, double) { standIn(p, "lblXtra_MouseDown"); }
void lblSin_MouseDown(Program& p, int, int, double, double) { standIn(p, "lblSin_MouseDown"); }
void lblSurvive_MouseDown(Program& p, int, int, double, double) { standIn(p, "lblSurvive_MouseDown"); }
void lblRebirth_MouseDown(Program& p, int, int, double, double) { standIn(p, "lblRebirth_MouseDown"); }
void lblSimple1_MouseDown(Program& p, int, int, double, double) { standIn(p, "lblSimple1_MouseDown"); }
void lblDeath_MouseDown(Program& p, int, int, double, double) { standIn(p, "lblDeath_MouseDown"); }
void lblWild_MouseDown(Program& p, int, int, double, double) { standIn(p, "lblWild_MouseDown"); }
void lblJunk_MouseDown(Program& p, int, int, double, double) { standIn(p, "lblJunk_MouseDown"); }
void lblSwitch_MouseDown(Program& p, int, int, double, double) { standIn(p, "lblSwitch_MouseDown"); }
void lblBirth_MouseDown(Program& p, int, int, double, double) { standIn(p, "lblBirth_MouseDown"); }
void lblSimple_MouseDown(Program& p, int, int, double, double) { standIn(p, "lblSimple_MouseDown"); }
void lblMix_MouseDown(Program& p, int, int, double, double) { standIn(p, "lblMix_MouseDown"); }
void lblResetWeight_MouseDown(Program& p, int, int, double, double) { standIn(p, "lblResetWeight_MouseDown"); }
void lblCell2_MouseDown(Program& p, int, int, double, double) { standIn(p, "lblCell2_MouseDown"); }
void lblXrnd_MouseDown(Program& p, int, int, double, double) { standIn(p, "lblXrnd_MouseDown"); }
void lblCell1_MouseDown(Program& p, int, int, double, double) { standIn(p, "lblCell1_MouseDown"); }
// The Click handlers take only the program. They share the Idle gate with the MouseDown handlers
// above, so whichever call of either kind comes first goes unrecorded.
void Label55_Click(Program& p) { standIn(p, "Label55_Click"); }
void lblAllLife_Click(Program& p) { standIn(p, "lblAllLife_Click"); }
void lblAllLife1_Click(Program& p) { standIn(p, "lblAllLife1_Click"); }
void lblFreakReset_Click(Program& p) { standIn(p, "lblFreakReset_Click"); }
void lblItemp2Reset_Click(Program& p) { standIn(p, "lblItemp2Reset_Click"); }
void lblSparkReset_Click(Program& p) { standIn(p, "lblSparkReset_Click"); }
void lblXtraReset_Click(Program& p) { standIn(p, "lblXtraReset_Click"); }
void lblSinReset_Click(Program& p) { standIn(p, "lblSinReset_Click"); }
void lblSimple1Reset_Click(Program& p) { standIn(p, "lblSimple1Reset_Click"); }
void lblWildReset_Click(Program& p) { standIn(p, "lblWildReset_Click"); }
void lblXtra2Reset_Click(Program& p) { standIn(p, "lblXtra2Reset_Click"); }
void lblJunkReset_Click(Program& p) { standIn(p, "lblJunkReset_Click"); }
void lblSwitchReset_Click(Program& p) { standIn(p, "lblSwitchReset_Click"); }
void lblSimpleReset_Click(Program& p) { standIn(p, "lblSimpleReset_Click"); }
void Label79_Click(Program& p) { standIn(p, "Label79_Click"); }
void Label24_Click(Program& p) { standIn(p, "Label24_Click"); }
void Label125a_Click(Program& p) { standIn(p, "Label125a_Click"); }
void lblCell2Reset_Click(Program& p) { standIn(p, "lblCell2Reset_Click"); }
void lblXrndReset_Click(Program& p) { standIn(p, "lblXrndReset_Click"); }
void Label110_Click(Program& p) { standIn(p, "Label110_Click"); }
void lblCell1Reset_Click(Program& p) { standIn(p, "lblCell1Reset_Click"); }
// These routines take the same path, each recorded under a name identical to its function name.
void MainHDummy(Program& p) { standIn(p, "MainHDummy"); }
void MainHDummy1(Program& p) { standIn(p, "MainHDummy1"); }
void MainHDummy2(Program& p) { standIn(p, "MainHDummy2"); }
void XPlusDummy(Program& p) { standIn(p, "XPlusDummy"); }
void XLPlusDummy(Program& p) { standIn(p, "XLPlusDummy"); }
void XLLPlusDummy(Program& p) { standIn(p, "XLLPlusDummy"); }
void OrxPlusDummy(Program& p) { standIn(p, "OrxPlusDummy"); }
void OrxPlusDummy1(Program& p) { standIn(p, "OrxPlusDummy1"); }
void XtraDummy(Program& p) { standIn(p, "XtraDummy"); }
void SparkItempDummy(Program& p) { standIn(p, "SparkItempDummy"); }
void ShiftDummy1(Program& p) { standIn(p, "ShiftDummy1"); }
void ShiftDummy2(Program& p) { standIn(p, "ShiftDummy2"); }
void MainOffDummy(Program& p) { standIn(p, "MainOffDummy"); }
void AndMixDummy(Program& p) { standIn(p, "AndMixDummy"); }
// Like every function here, these change nothing on the program but Idle and PlaceholderCalls.
void MixReset(Program& p) { standIn(p, "MixReset"); }
void AllReset(Program& p) { standIn(p, "AllReset"); }
void MixA(Program& p) { standIn(p, "MixA"); }
void MixD(Program& p) { standIn(p, "MixD"); }
void MixF(Program& p) { standIn(p, "MixF"); }
void MixS(Program& p) { standIn(p, "MixS"); }
void FinetuneMarksClear(Program& p) { standIn(p, "FinetuneMarksClear"); }

void wireKeyPlaceholders(Program& p) {
    // The function reads q, the Program it is called with, so its text shows the calls recorded at
    // the moment it is read, not at wiring.
    p.variables["PlaceholderCalls"] = [](Program& q) {
        std::string s;
        // Each name after the first gets one leading space: for recorded calls Label24_Click then
        // MixA the text is "Label24_Click MixA".
        for (const std::string& n : q.PlaceholderCalls) s += (s.empty() ? "" : " ") + n;
        // An empty list reads as "(none)" rather than as an empty string.
        return s.empty() ? std::string("(none)") : s;
    };
}

} // namespace cx
