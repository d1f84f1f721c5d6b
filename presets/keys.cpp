#include "presets/keys.h"

#include <cmath>
#include <initializer_list>

#include "app/app.h"
#include "app/commands.h"
#include "app/neighbours.h"
#include "canvas/canvas.h"
#include "editing/editing.h"
#include "engine/engine.h"
#include "presets/presets.h"
#include "rules/family_workers.h"
#include "rules/randomiser.h"
#include "rules/rules.h"

namespace cx {

namespace {

// How a case treats a run that is going.
enum class Guard {
    Key,     // the case tests Idle: during a run it only stops the run
    Handler, // the called procedure tests Idle itself
    None,    // acts at once, also during a run
};

struct KeyCase {
    int code;
    Guard guard;
    void (*action)(Program&);
    bool run; // ends by starting a run
};

// ---- the building blocks of the cases ----

void step(Program& p, int n) {
    int16_t i = static_cast<int16_t>(n);
    lblFine_Click(p, i);
}
void stepDown(Program& p, int n) { lblFineDummyDblClick(p, static_cast<int16_t>(n)); }
void srnd(Program& p, std::initializer_list<int32_t> list) {
    for (int32_t n : list) {
        int32_t i = n;
        SRnd(p, i);
    }
}
void srndRange(Program& p, int first, int last) {
    for (int32_t n = first; n <= last; ++n) {
        int32_t i = n;
        SRnd(p, i);
    }
}
void preset(Program& p, std::initializer_list<int16_t> list) {
    for (int16_t k : list) {
        int16_t i = k;
        lblClear_Click(p, i);
    }
}
// A left press on a family label, shift 0; no pressed handler reads the position.
using PressHandler = void (*)(Program&, int, int, double, double);
void press(Program& p, PressHandler h) { h(p, 1, 0, 0.0, 0.0); }

// Flag 58 on, then chkOrxA ticked (its click rule switches the flag on again).
void centreCellOn(Program& p) {
    p.f1.lblfine[58].setBackColor(FlagOn);
    p.f1.chkOrxA->setValue(1);
}

// Shift+G: a random palette and morph colours, chkColMin at random.
void colourAction(Program& p) {
    MainWindow& w = p.f1;
    RndCol(p);
    srnd(p, {298, 132});
    w.chkColMin->setValue(static_cast<int16_t>(drawInt(p, 2, 0)));
    p.ColMinOff = std::abs(w.chkColMin->value() - 1);
    if (w.chkMF->value() == 1) srnd(p, {316, 317});
}

// Ctrl+X, Ctrl+Z: flag 58 and chkOrxA over to the other state.
void flipCentreCell(Program& p) {
    MainWindow& w = p.f1;
    Label& flag = w.lblfine[58];
    if (flag.backColor() == FlagOff) {
        flag.setBackColor(FlagOn);
        w.chkOrxA->setValue(1);
    } else {
        flag.setBackColor(FlagOff);
        w.chkOrxA->setValue(0);
    }
}

void junkSet(Program& p, int first) {
    srndRange(p, first, first + 8);
    p.f1.chkJunkOn->setValue(1);
}

constexpr Guard K = Guard::Key, H = Guard::Handler, N = Guard::None;

// ---- shift state 0 ----
const KeyCase PlainKeys[] = {
    {8, H, [](Program& p) { press(p, lblFreak_MouseDown); }, false},
    {19, K, [](Program& p) { srnd(p, {311, 312}), centreCellOn(p); }, true},
    {33, K, [](Program& p) { step(p, 282); }, true},
    {34, K, [](Program& p) { step(p, 286); }, true},
    {35, H, [](Program& p) { press(p, lblItemp2_MouseDown); }, false},
    {36, H, [](Program& p) { press(p, lblSpark_MouseDown); }, false},
    {45, H, [](Program& p) { Label55_Click(p); }, false},
    {46, H, [](Program& p) { press(p, Label67_MouseDown); }, false},
    {48, H, [](Program& p) { MainHDummy(p); }, false},
    {49, K, [](Program& p) { step(p, 8); }, true},
    {50, K, [](Program& p) { step(p, 9); }, true},
    {51, K, [](Program& p) { step(p, 10); }, true},
    {52, K, [](Program& p) { step(p, 386); }, true},
    {53, K, [](Program& p) { step(p, 218); }, true},
    {54, K, [](Program& p) { step(p, 15); }, true},
    {55, H, [](Program& p) { XPlusDummy(p); }, false},
    {56, H, [](Program& p) { press(p, lblXtra_MouseDown); }, false},
    {57, H, [](Program& p) { press(p, lblSin_MouseDown); }, false},
    {65, H, [](Program& p) { press(p, lblSurvive_MouseDown); }, false},
    {66, K, [](Program& p) { srnd(p, {301}); }, true},
    {68, H, [](Program& p) { press(p, lblRebirth_MouseDown); }, false},
    {69, H, [](Program& p) { press(p, lblSimple1_MouseDown); }, false},
    {70, H, [](Program& p) { press(p, lblDeath_MouseDown); }, false},
    {71, N, [](Program& p) { RndCol(p); }, false},
    {74, H, [](Program& p) { press(p, lblWild_MouseDown); }, false},
    {75, K, [](Program& p) { lblXtra2Dummy(p); }, true},
    {76, H, [](Program& p) { press(p, lblJunk_MouseDown); }, false},
    {77, K, [](Program& p) { step(p, 319); }, true},
    {79, H, [](Program& p) { press(p, lblSwitch_MouseDown); }, false},
    {80, K, [](Program& p) { step(p, 69); }, true},
    {81, K, [](Program& p) { Mix(p); }, true},
    {82, H, [](Program& p) { lblAllLife_Click(p); }, false},
    {83, H, [](Program& p) { press(p, lblBirth_MouseDown); }, false},
    {84, K, [](Program& p) { step(p, 210); }, true},
    {85, H, [](Program& p) { press(p, lblSimple_MouseDown); }, false},
    {86, K, [](Program& p) { ORandomDummy(p); }, true},
    {87, K, [](Program& p) { step(p, 294); }, true},
    {89, K, [](Program& p) { step(p, 116); }, true},
    {107, H, [](Program& p) { OrxPlusDummy(p); }, false},
    {111, H, [](Program& p) { XtraDummy(p); }, false},
    {112, K, [](Program& p) { step(p, 3); }, true},
    {113, K, [](Program& p) { step(p, 2); }, true},
    {114, K, [](Program& p) { step(p, 1); }, true},
    {115, K, [](Program& p) { step(p, 4); }, true},
    {116, K, [](Program& p) { step(p, 19); }, false},
    {117, K, [](Program& p) { step(p, 0); }, true},
    {118, K, [](Program& p) { step(p, 5); }, true},
    {119, K, [](Program& p) { step(p, 6); }, true},
    {120, K, [](Program& p) { step(p, 7); }, true},
    {122, K, [](Program& p) { ORandomDummyA(p), ORandomDummyB(p), centreCellOn(p); }, true},
    {123, H, [](Program& p) { press(p, lblDistance_MouseDown); }, false},
};

// ---- shift state 1 ----
const KeyCase ShiftKeys[] = {
    {8, H, [](Program& p) { lblFreakReset_Click(p); }, false},
    {33, K, [](Program& p) { srnd(p, {282}); }, true},
    {34, K, [](Program& p) { srnd(p, {286}); }, true},
    {35, H, [](Program& p) { lblItemp2Reset_Click(p); }, false},
    {36, H, [](Program& p) { lblSparkReset_Click(p); }, false},
    {46, H, [](Program& p) { Label45_Click(p); }, false},
    {48, H, [](Program& p) { MainHDummy1(p); }, false},
    {49, K, [](Program& p) { srnd(p, {8}); }, true},
    {50, K, [](Program& p) { srnd(p, {9}); }, true},
    {51, K, [](Program& p) { srnd(p, {10}); }, true},
    {52, K, [](Program& p) { step(p, 387); }, true},
    {53, K, [](Program& p) { srnd(p, {218}); }, true},
    {54, K, [](Program& p) { srnd(p, {15, 173}); }, true},
    {55, H, [](Program& p) { XLPlusDummy(p); }, false},
    {56, H, [](Program& p) { lblXtraReset_Click(p); }, false},
    {57, H, [](Program& p) { lblSinReset_Click(p); }, false},
    {65, H, [](Program& p) { SparkItempDummy(p); }, false},
    {66, K, [](Program& p) { srnd(p, {63, 64}); }, true},
    {68, K, [](Program& p) { step(p, 179); }, true},
    {69, H, [](Program& p) { lblSimple1Reset_Click(p); }, false},
    {70, K, [](Program& p) { srnd(p, {307, 365, 381, 376}); }, true},
    {71, N, colourAction, false},
    {74, H, [](Program& p) { lblWildReset_Click(p); }, false},
    {75, H, [](Program& p) { lblXtra2Reset_Click(p); }, false},
    {76, H, [](Program& p) { lblJunkReset_Click(p); }, false},
    {77, K, [](Program& p) { srnd(p, {319}); }, true},
    {78, K, [](Program& p) { srnd(p, {384, 385}); }, true},
    {79, H, [](Program& p) { lblSwitchReset_Click(p); }, false},
    {80, K, [](Program& p) { srnd(p, {69}); }, true},
    {81, H, [](Program& p) { MixReset(p); }, false},
    {82, H, [](Program& p) { lblAllLife1_Click(p); }, false},
    {83, K, [](Program& p) { step(p, 90); }, true},
    {84, K, [](Program& p) { srnd(p, {210}); }, true},
    {85, H, [](Program& p) { lblSimpleReset_Click(p); }, false},
    {86, H, [](Program& p) { ResetOWeight(p); }, false},
    {87, K, [](Program& p) { srnd(p, {294}); }, true},
    {88, H, [](Program& p) { lblClReset_Click(p); }, false},
    {89, K, [](Program& p) { srnd(p, {116}); }, true},
    {90, H, [](Program& p) { press(p, lblClChoice_MouseDown); }, false},
    // the drawing zones 1..9: multiplier, cell, counter and odd weights, modulus
    {112, K, [](Program& p) { srnd(p, {103, 71, 23, 70, 12}); }, true},
    {113, K, [](Program& p) { srnd(p, {104, 72, 93, 127, 13}); }, true},
    {114, K, [](Program& p) { srnd(p, {105, 84, 95, 130, 97}); }, true},
    {115, K, [](Program& p) { srnd(p, {106, 85, 96, 136, 99}); }, true},
    {116, K, [](Program& p) { srnd(p, {107, 125, 122, 141, 114}); }, true},
    {117, K, [](Program& p) { srnd(p, {108, 134, 123, 143, 133}); }, true},
    {118, K, [](Program& p) { srnd(p, {109, 135, 128, 151, 142}); }, true},
    {119, K, [](Program& p) { srnd(p, {110, 150, 129, 153, 148}); }, true},
    {120, K, [](Program& p) { srnd(p, {112, 152, 140, 154, 149}); }, true},
    {122, K,
     [](Program& p) {
         for (int n = 74; n <= 81; ++n) p.f1.lblfine[n].setCaption("0");
         for (int n = 180; n <= 187; ++n) p.f1.lblfine[n].setCaption("0");
     },
     false},
    {123, K, [](Program& p) { ResetDST(p); }, false},
};

// ---- shift state 2 ----
const KeyCase CtrlKeys[] = {
    {8, K, [](Program& p) { srnd(p, {139}); }, true},
    {33, K, [](Program& p) { stepDown(p, 282); }, true},
    {34, K, [](Program& p) { stepDown(p, 286); }, true},
    {35, K, [](Program& p) { step(p, 94); }, true},
    {36, K, [](Program& p) { step(p, 100); }, true},
    {45, H, [](Program& p) { Weight1Dummy(p); }, false},
    {48, H, [](Program& p) { MainHDummy2(p); }, false},
    {49, K, [](Program& p) { stepDown(p, 8); }, true},
    {50, K, [](Program& p) { stepDown(p, 9); }, true},
    {51, K, [](Program& p) { stepDown(p, 10); }, true},
    {52, K, [](Program& p) { step(p, 378); }, true},
    {53, K, [](Program& p) { stepDown(p, 218); }, true},
    {54, K, [](Program& p) { stepDown(p, 15); }, true},
    {55, H, [](Program& p) { XLLPlusDummy(p); }, false},
    {56, H, [](Program& p) { ShiftDummy1(p); }, false},
    {57, H, [](Program& p) { ShiftDummy2(p); }, false},
    {65, K, [](Program& p) { srnd(p, {61, 171, 383, 374, 375, 380, 391}), lblAllLife1_Click(p); }, false},
    {67, H, [](Program& p) { IfWeightDummy(p); }, false},
    {68, K, [](Program& p) { srnd(p, {171}); }, true},
    {69, K, [](Program& p) { step(p, 356); }, true},
    {70, K, [](Program& p) { srnd(p, {171, 61}); }, true},
    {71, N, [](Program& p) { ColourReset(p); }, false},
    {72, K, [](Program& p) { step(p, 293); }, true},
    {73, H, [](Program& p) { Weight2Dummy(p); }, false},
    {74, K, [](Program& p) { srnd(p, {121}); }, true},
    {75, K, [](Program& p) { srnd(p, {292}); }, true},
    {76, K, [](Program& p) { step(p, 362); }, true},
    {77, K, [](Program& p) { stepDown(p, 319); }, true},
    {78, K, [](Program& p) { AllSeedDummy(p); }, false},
    {79, K, [](Program& p) { step(p, 357); }, true},
    {80, K, [](Program& p) { stepDown(p, 69); }, true},
    {81, K, [](Program& p) { step(p, 383); }, true},
    {82, K, [](Program& p) { srnd(p, {25, 26, 27, 28}); }, true},
    {83, K, [](Program& p) { srnd(p, {61}); }, true},
    {84, K, [](Program& p) { stepDown(p, 210); }, true},
    {85, K, [](Program& p) { step(p, 346); }, true},
    {86, K,
     [](Program& p) {
         srnd(p, {32});
         p.f1.chkOrxA->setValue(1);
         p.f1.lblfine[58].setBackColor(FlagOn);
     },
     true},
    {87, K, [](Program& p) { stepDown(p, 294); }, true},
    {88, K, flipCentreCell, true},
    {89, K, [](Program& p) { stepDown(p, 116); }, true},
    {90, K, flipCentreCell, true},
    {112, K, [](Program& p) { stepDown(p, 3); }, true},
    {113, K, [](Program& p) { stepDown(p, 2); }, true},
    {114, K, [](Program& p) { stepDown(p, 1); }, true},
    {115, K, [](Program& p) { stepDown(p, 4); }, true},
    {116, K, [](Program& p) { stepDown(p, 19); }, false},
    {117, K, [](Program& p) { stepDown(p, 0); }, true},
    {118, K, [](Program& p) { stepDown(p, 5); }, true},
    {119, K, [](Program& p) { stepDown(p, 6); }, true},
    {120, K, [](Program& p) { stepDown(p, 7); }, true},
    {122, K, [](Program& p) { step(p, 179); }, true},
    {123, K, [](Program& p) { srnd(p, {68}); }, true},
};

// ---- shift state 3 ----
// The preset cases without a test of their own: the preset stops a run and
// is applied all the same.
const KeyCase ShiftCtrlKeys[] = {
    {8, K, [](Program& p) { preset(p, {47}); }, false},
    {33, K, [](Program& p) { preset(p, {246}); }, false},
    {34, K, [](Program& p) { preset(p, {254}); }, false},
    {48, H, [](Program& p) { Label21_Click(p); }, false},
    {49, K, [](Program& p) { preset(p, {0}); }, false},
    {50, K, [](Program& p) { preset(p, {1}); }, false},
    {51, K, [](Program& p) { preset(p, {2}); }, false},
    {52, K, [](Program& p) { Label33_Click(p); }, false},
    {53, K, [](Program& p) { preset(p, {102}); }, false},
    {54, K, [](Program& p) { preset(p, {7}); }, false},
    {55, H, [](Program& p) { Label35_Click(p); }, false},
    {56, H, [](Program& p) { Label78_Click(p); }, false},
    {57, H, [](Program& p) { Label111_Click(p); }, false},
    {65, N, [](Program& p) { preset(p, {32}); }, false},
    {66, K, [](Program& p) { preset(p, {122, 123, 125, 145}); }, false},
    {68, N, [](Program& p) { preset(p, {29}); }, false},
    {69, N, [](Program& p) { preset(p, {210}); }, false},
    {70, K, [](Program& p) { preset(p, {31}); }, false},
    {72, K, [](Program& p) { preset(p, {103}); }, false},
    {73, K, [](Program& p) { Check1_Click(p); }, false},
    {77, K, [](Program& p) { preset(p, {114}); }, false},
    {78, N, [](Program& p) { preset(p, {108}); }, false},
    {80, K, [](Program& p) { preset(p, {45}); }, false},
    {81, H, [](Program& p) { press(p, lblMix_MouseDown); }, false},
    // the five moduli at once, then the life-rule boxes (which stop a run instead)
    {82, N,
     [](Program& p) {
         for (int n : {25, 26, 27, 28, 120}) {
             p.f1.lblfine[n].setCaption("9");
             p.Fine[n] = 9;
         }
         AllReset(p);
     },
     false},
    {83, N, [](Program& p) { preset(p, {30}); }, false},
    {84, K, [](Program& p) { preset(p, {18}); }, false},
    {85, N, [](Program& p) { preset(p, {112, 154}); }, false},
    {86, H, [](Program& p) { FinetuneMarksClear(p); }, false},
    {87, K, [](Program& p) { preset(p, {104}); }, false},
    {88, K, [](Program& p) { preset(p, {253}); }, false},
    {89, K, [](Program& p) { preset(p, {71}); }, false},
    {90, K, [](Program& p) { preset(p, {253}); }, false},
    {112, K, [](Program& p) { junkSet(p, 237); }, true},
    {113, K, [](Program& p) { junkSet(p, 246); }, true},
    {114, K, [](Program& p) { junkSet(p, 255); }, true},
    {115, K, [](Program& p) { junkSet(p, 264); }, true},
    {116, K, [](Program& p) { junkSet(p, 273); }, true},
};

// ---- shift state 4 ----
const KeyCase AltKeys[] = {
    {45, H, [](Program& p) { W1PDummy(p); }, false},
    {49, H, [](Program& p) { MainOffDummy(p); }, false},
    {65, H, [](Program& p) { MixA(p); }, false},
    {67, H, [](Program& p) { WPDummy(p); }, false},
    {68, H, [](Program& p) { MixD(p); }, false},
    {70, H, [](Program& p) { MixF(p); }, false},
    {73, H, [](Program& p) { W2PDummy(p); }, false},
    {81, K, [](Program& p) { srnd(p, {383, 374, 375, 380, 391}); }, true},
    {86, H, [](Program& p) { OrxADummy(p); }, false},
    {87, H, [](Program& p) { MixS(p); }, false},
    {88, N, [](Program& p) { p.SpeedKeysRestart = !p.SpeedKeysRestart; }, false},
    {90, N, [](Program& p) { p.SpeedKeysRestart = !p.SpeedKeysRestart; }, false},
};

// ---- characters ----
const KeyCase CharKeys[] = {
    {27, K, [](Program& p) { canvasForm(p).surface()->cls(); }, false},
    {39, H, [](Program& p) { Label3_Click(p); }, false},
    {42, H, [](Program& p) { Label79_Click(p); }, false},
    {44, N, [](Program& p) { SpeedMinusNew(p); }, false},
    {45, H, [](Program& p) { Label24_Click(p); }, false},
    {46, N, [](Program& p) { SpeedPlusNew(p); }, false},
    {58, H, [](Program& p) { OrxPlusDummy1(p); }, false},
    {59, K, [](Program& p) { AndMixDummy(p); }, false},
    {60, H, [](Program& p) { Label125a_Click(p); }, false},
    {62, K, [](Program& p) { step(p, 138); }, true},
    {67, H, [](Program& p) { press(p, lblResetWeight_MouseDown); }, false},
    {72, H, [](Program& p) { lblCell2Reset_Click(p); }, false},
    {73, H, [](Program& p) { lblXrndReset_Click(p); }, false},
    {92, H, [](Program& p) { Label110_Click(p); }, false},
    {95, H, [](Program& p) { CODummy(p); }, false},
    {99, K, [](Program& p) { RandomDummy(p); }, true},
    {104, H, [](Program& p) { press(p, lblCell2_MouseDown); }, false},
    {105, H, [](Program& p) { press(p, lblXrnd_MouseDown); }, false},
    {110, H, [](Program& p) { lblSemi_Click(p); }, false},
    // "x" and "z" carry their own guard and restart (SpeedKeysRestart)
    {120, N, [](Program& p) { SpeedPlus(p); }, false},
    {122, N, [](Program& p) { SpeedMinus(p); }, false},
    {123, H, [](Program& p) { press(p, lblCell1_MouseDown); }, false},
    {124, H, [](Program& p) { SemiLoadDummy(p); }, false},
    {125, H, [](Program& p) { lblCell1Reset_Click(p); }, false},
    {167, K, [](Program& p) { srnd(p, {220}); }, true},
    {189, K, [](Program& p) { srnd(p, {230}); }, true},
};

template <size_t Size>
const KeyCase* findCase(const KeyCase (&table)[Size], int code) {
    for (const KeyCase& c : table)
        if (c.code == code) return &c;
    return nullptr;
}

void runCase(Program& p, const KeyCase& c) {
    if (c.guard == Guard::Key && !p.Idle) {
        p.Idle = true;
        return;
    }
    c.action(p);
    if (c.run) cmdStart_Click(p);
}

} // namespace

void Form_KeyDown(Program& p, int keyCode, int shift) {
    p.LastShift = shift;
    // the keypad digits share the cases of the main-keyboard digits
    const int code = keyCode >= 96 && keyCode <= 105 ? keyCode - 48 : keyCode;
    const KeyCase* c = nullptr;
    switch (shift) {
    case 0: c = findCase(PlainKeys, code); break;
    case ShiftMask: c = findCase(ShiftKeys, code); break;
    case CtrlMask: c = findCase(CtrlKeys, code); break;
    case ShiftMask | CtrlMask: c = findCase(ShiftCtrlKeys, code); break;
    case AltMask: c = findCase(AltKeys, code); break;
    default: break; // Alt with Shift or Ctrl has no table
    }
    if (c) runCase(p, *c);
}

void Form_KeyPress(Program& p, int ascii) {
    // every character typed on the main window lifts the click block first
    p.FineClickBlocked = false;
    if (const KeyCase* c = findCase(CharKeys, ascii)) runCase(p, *c);
}

} // namespace cx
