// The life rules (survival, birth, rebirth, death): their letters, box fills
// and group commands, and the four mix tables with their indicator "Q".
#include "engine/engine.h"
#include "platform/arith.h"
#include "rules/family_support.h"
#include "rules/family_workers.h"

namespace cx {

using family::freshDraw;
using family::passGate;

namespace {

enum : int { ShiftKey = 1 };

void mixOpaque(Program& p) { p.f1.label("lblMix").setBackStyle(1); }

// MixRange (390) read from its caption, once per randomiser call.
int32_t mixRange(Program& p) { return toInt32(readLenient(p.f1.lblfine[390].caption())); }

int32_t drawBelow(Program& p, int32_t r) { return toInt32(std::floor(freshDraw(p) * r)); }

void drawTable(Program& p, Table<int32_t, 0, 8>& t) {
    const int32_t r = mixRange(p);
    for (int k = 0; k <= 8; ++k) t[k] = drawBelow(p, r);
    mixOpaque(p);
}

void mixCommand(Program& p, Table<int32_t, 0, 8>& t) {
    if (!passGate(p)) return;
    drawTable(p, t);
    cmdStart_Click(p);
}

// A press on a life letter: gate; a marked letter only unmarks; left fills
// the boxes and starts a run; right marks without modifiers, draws the mix
// table within 0..2 with Shift alone, and otherwise only starts a run; any
// other button only starts a run.
void lifePress(Program& p, const char* label, int button, int shift, void (*filler)(Program&),
               Table<int32_t, 0, 8>& mix) {
    if (!passGate(p)) return;
    Label& l = p.f1.label(label);
    if (l.backColor() == FamilyMarkBack) {
        l.setBackColor(FamilyNormalBack);
        return;
    }
    if (button == LeftButton) {
        filler(p);
    } else if (button == RightButton) {
        if (shift == 0) {
            l.setBackColor(FamilyMarkBack);
            return;
        }
        if (shift == ShiftKey) {
            for (int k = 0; k <= 8; ++k) mix[k] = drawBelow(p, 3);
            mixOpaque(p);
        }
    }
    cmdStart_Click(p);
}

} // namespace

void lblSurvive_MouseDown(Program& p, int button, int shift, double, double) {
    lifePress(p, "lblSurvive", button, shift, SurviveDummy, p.SurviveMix);
}
void lblBirth_MouseDown(Program& p, int button, int shift, double, double) {
    lifePress(p, "lblBirth", button, shift, BirthDummy, p.BirthMix);
}
void lblRebirth_MouseDown(Program& p, int button, int shift, double, double) {
    lifePress(p, "lblRebirth", button, shift, ReBirthDummy, p.ReBirthMix);
}
void lblDeath_MouseDown(Program& p, int button, int shift, double, double) {
    lifePress(p, "lblDeath", button, shift, DeathDummy, p.DeathMix);
}

void lblMixAuto_MouseDown(Program& p, int button, int, double, double) {
    family::familyPress(p, "lblMixAuto", button, Mix);
}

void lblMix_MouseDown(Program& p, int button, int, double, double) {
    if (!passGate(p)) return;
    if (button == LeftButton) MixReset(p);
}

void AllLifeDummy(Program& p) {
    SurviveDummy(p);
    BirthDummy(p);
    p.f1.chkBirth[0].setValue(0);
    ReBirthDummy(p);
    DeathDummy(p);
}

void AllLifeDummy1(Program& p) {
    SurviveDummy(p);
    BirthDummy(p);
    ReBirthDummy(p);
}

void lblAllLife_Click(Program& p) {
    if (!passGate(p)) return;
    AllLifeDummy(p);
    cmdStart_Click(p);
}

void lblAllLife1_Click(Program& p) {
    if (!passGate(p)) return;
    AllLifeDummy1(p);
    cmdStart_Click(p);
}

void AllReset(Program& p) {
    if (!passGate(p)) return;
    MainWindow& w = p.f1;
    for (ControlArray<CheckBox>* a : {&w.chkSurvival, &w.chkBirth, &w.chkReBirth, &w.chkDeath})
        for (int k = 0; k <= 8; ++k) (*a)[k].setValue(0);
}

void Mix(Program& p) {
    const int32_t r = mixRange(p);
    for (int k = 0; k <= 8; ++k)
        for (Table<int32_t, 0, 8>* t : {&p.SurviveMix, &p.BirthMix, &p.ReBirthMix, &p.DeathMix})
            (*t)[k] = drawBelow(p, r);
    mixOpaque(p);
}

void MixA(Program& p) { mixCommand(p, p.SurviveMix); }
void MixS(Program& p) { mixCommand(p, p.BirthMix); }
void MixD(Program& p) { mixCommand(p, p.ReBirthMix); }
void MixF(Program& p) { mixCommand(p, p.DeathMix); }

void MixReset(Program& p) {
    if (!passGate(p)) return;
    for (int k = 0; k <= 8; ++k) {
        p.SurviveMix[k] = 2;
        p.BirthMix[k] = 1;
        p.ReBirthMix[k] = 0;
        p.DeathMix[k] = 0;
    }
    p.f1.label("lblMix").setBackStyle(0);
}

} // namespace cx
