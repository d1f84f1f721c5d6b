// The nine-box random fills and the toggle-all twins.
#include "rules/family_support.h"
#include "rules/family_workers.h"

namespace cx {

using family::freshDraw;
using family::passGate;

namespace {

// Boxes first..last in index order: each ticked when Int(3u) = 1, else unticked.
void fillOneInThree(Program& p, ControlArray<CheckBox>& boxes, int first, int last) {
    // Each box gets its own timer-reseeded draw; floor(3u) equals 1 for one third of draws.
    for (int i = first; i <= last; ++i) boxes[i].setValue(std::floor(3 * freshDraw(p)) == 1 ? 1 : 0);
}

// The twin's press: gate, turn the alternation over, all boxes on or off.
void toggleAll(Program& p, bool& allOn, ControlArray<CheckBox>& boxes, int first, int last) {
    // During a run the press only stops the run, and the alternation flag is left untouched.
    if (!passGate(p)) return;
    // The flag is flipped before the boxes are set. From false, a press turns every box on; the
    // next press turns them all off.
    allOn = !allOn;
    for (int i = first; i <= last; ++i) boxes[i].setValue(allOn ? 1 : 0);
}

} // namespace

void CWDummy(Program& p) { fillOneInThree(p, p.f1.chkCW, 1, 8); }
void CW1Dummy(Program& p) { fillOneInThree(p, p.f1.chkCW1, 1, 8); }

void lblCellDummy1(Program& p) {
    fillOneInThree(p, p.f1.chkCell, 18, 26);
    p.f1.chkCell[18].setValue(0);
}

void lblCellDummy2(Program& p) {
    p.f1.chkMainOff->setValue(0);
    fillOneInThree(p, p.f1.chkCell, 0, 8);
    p.f1.chkCell[0].setValue(0);
}

void WildDummy1(Program& p) {
    p.f1.chkMainOff->setValue(0);
    fillOneInThree(p, p.f1.chkCell, 27, 35);
    p.f1.chkCell[27].setValue(0);
}

void SurviveDummy(Program& p) { fillOneInThree(p, p.f1.chkSurvival, 0, 8); }
void BirthDummy(Program& p) { fillOneInThree(p, p.f1.chkBirth, 0, 8); }
void ReBirthDummy(Program& p) { fillOneInThree(p, p.f1.chkReBirth, 0, 8); }
void DeathDummy(Program& p) { fillOneInThree(p, p.f1.chkDeath, 0, 8); }
void LblFreakDummy(Program& p) { fillOneInThree(p, p.f1.chkFreak, 0, 8); }

void lblXtra2Dummy(Program& p) {
    fillOneInThree(p, p.f1.chkXtra2, 0, 8);
    p.f1.chkXtra2[0].setValue(0);
}

void lblSparkDummy(Program& p) { fillOneInThree(p, p.f1.chkSpark, 1, 8); }
void lblItemp2Dummy(Program& p) { fillOneInThree(p, p.f1.chkItemp2, 1, 8); }
void lblJunkDummy(Program& p) { fillOneInThree(p, p.f1.chkJunk, 1, 8); }
void lblSinDummy(Program& p) { fillOneInThree(p, p.f1.chkSin, 1, 8); }
void lblXtraDummy(Program& p) { fillOneInThree(p, p.f1.chkXtra, 1, 8); }
void SimpleDummy(Program& p) { fillOneInThree(p, p.f1.chkSimple, 1, 8); }
void Simple1Dummy(Program& p) { fillOneInThree(p, p.f1.chkSimple1, 1, 8); }
void SwtDummy(Program& p) { fillOneInThree(p, p.f1.chkSwt, 1, 8); }

void lblCell1Reset_Click(Program& p) {
    // This outer gate stops a run on its own. Once past it, Idle is true, so toggleAll's own gate
    // also passes.
    if (!p.Idle) {
        p.Idle = true;
        return;
    }
    toggleAll(p, p.Cell1AllOn, p.f1.chkCell, 18, 26);
    // Box 18 is cleared after every toggle, so in the "all on" state only 19..26 are ticked.
    p.f1.chkCell[18].setValue(0);
}

// The Cell2 and Wild twins cover the same chkCell ranges as their fills, 0..8 and 27..35.
void lblCell2Reset_Click(Program& p) { toggleAll(p, p.Cell2AllOn, p.f1.chkCell, 0, 8); }
void lblWildReset_Click(Program& p) { toggleAll(p, p.WildAllOn, p.f1.chkCell, 27, 35); }
void lblFreakReset_Click(Program& p) { toggleAll(p, p.FreakAllOn, p.f1.chkFreak, 0, 8); }
void lblXtra2Reset_Click(Program& p) { toggleAll(p, p.Xtra2AllOn, p.f1.chkXtra2, 0, 8); }
// The twin covers boxes 0..8, while lblSparkDummy draws only 1..8, so box 0 changes only here. The
// same holds for the other 1..8 families below.
void lblSparkReset_Click(Program& p) { toggleAll(p, p.SparkAllOn, p.f1.chkSpark, 0, 8); }
void lblItemp2Reset_Click(Program& p) { toggleAll(p, p.Itemp2AllOn, p.f1.chkItemp2, 0, 8); }
void lblJunkReset_Click(Program& p) { toggleAll(p, p.JunkAllOn, p.f1.chkJunk, 0, 8); }
void lblSinReset_Click(Program& p) { toggleAll(p, p.SinAllOn, p.f1.chkSin, 0, 8); }
void lblXtraReset_Click(Program& p) { toggleAll(p, p.XtraAllOn, p.f1.chkXtra, 0, 8); }
void lblSimpleReset_Click(Program& p) { toggleAll(p, p.SimpleAllOn, p.f1.chkSimple, 0, 8); }
void lblSimple1Reset_Click(Program& p) { toggleAll(p, p.Simple1AllOn, p.f1.chkSimple1, 0, 8); }
void lblSwitchReset_Click(Program& p) { toggleAll(p, p.SwtAllOn, p.f1.chkSwt, 0, 8); }

} // namespace cx
