/*
 * Turns key presses on the main window into program commands using six constant tables: one for
 * each of the five shift states handled (none, Shift, Ctrl, Shift+Ctrl, Alt) and one for typed
 * characters. Form_KeyDown chooses a table by the shift mask and folds keypad digits onto the
 * main-keyboard digits. Form_KeyPress uses the character table after clearing FineClickBlocked.
 * Both look up the first row with a matching code and hand it to runCase, which applies the row's
 * Guard, runs its action and, if the row says so, starts a run with cmdStart_Click. keyReference
 * reads the same rows to build the keyboard reference, and keyName renders a shift/code pair as
 * readable text.
 */
#include "presets/keys.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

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
    // Only this value is tested by runCase: while Idle is false the action is skipped and Idle is
    // set true instead.
    Key,     // the case tests Idle: during a run it only stops the run
    // runCase does not test Idle for this value; the action is called whether or not a run is
    // going.
    Handler, // the called procedure tests Idle itself
    None,    // acts at once, also during a run
    // runCase handles this exactly like None; the two differ only in the "during a run" text that
    // keyReference writes.
    Stops,   // acts at once, and what it calls (the preset routine) stops a run
};

// One row of a key table. For the shift tables, code is compared with the key code after keypad
// folding. For CharKeys it is compared with the typed character code. The actions are capture-free
// lambdas or plain functions, so each table can be a constant array of these aggregates.
struct KeyCase {
    int code;
    Guard guard;
    void (*action)(Program&);
    bool run; // ends by starting a run
    const char* what; // what it does, for the keyboard reference
};

// ---- the building blocks of the cases ----

void step(Program& p, int n) {
    // Parameter indices in the tables reach at most 391, so narrowing to int16_t keeps their
    // value.
    int16_t i = static_cast<int16_t>(n);
    lblFine_Click(p, i);
}
// Same narrowing as step, but the index goes to lblFineDummyDblClick, which the tables describe as
// stepping the parameter down.
void stepDown(Program& p, int n) { lblFineDummyDblClick(p, static_cast<int16_t>(n)); }
// Calls SRnd once for each index in the order listed. For example, {15, 173} gives SRnd for 15 and
// then SRnd for 173. An empty list calls nothing.
void srnd(Program& p, std::initializer_list<int32_t> list) {
    for (int32_t n : list) {
        int32_t i = n;
        SRnd(p, i);
    }
}
// Both ends are included, so first 237 and last 245 make nine SRnd calls. If first is greater than
// last, no call is made.
void srndRange(Program& p, int first, int last) {
    for (int32_t n = first; n <= last; ++n) {
        int32_t i = n;
        SRnd(p, i);
    }
}
// Each number goes to lblClear_Click in turn. For example, {122, 123, 125, 145} makes four calls
// in that order. The tables show this helper only for the "preset" rows.
void preset(Program& p, std::initializer_list<int16_t> list) {
    for (int16_t k : list) {
        int16_t i = k;
        lblClear_Click(p, i);
    }
}
// A left press on a family label, shift 0; no pressed handler reads the position.
using PressHandler = void (*)(Program&, int, int, double, double);
// Always sends button 1 and shift 0, with the position fixed at 0,0.
void press(Program& p, PressHandler h) { h(p, 1, 0, 0.0, 0.0); }

// Flag 58 on, then chkOrxA ticked (its click rule switches the flag on again).
void centreCellOn(Program& p) {
    p.f1.lblfine[58].setBackColor(FlagOn);
    // The flag colour is set before the tickbox, so the flag is on whatever the tickbox click rule
    // does.
    p.f1.chkOrxA->setValue(1);
}

// Shift+G: a random palette and morph colours, chkColMin at random.
void colourAction(Program& p) {
    MainWindow& w = p.f1;
    // RndCol runs first, then parameters 298 and 132 get random values, in that order.
    RndCol(p);
    srnd(p, {298, 132});
    // drawInt's result is cast to int16_t before it becomes the tickbox value.
    w.chkColMin->setValue(static_cast<int16_t>(drawInt(p, 2, 0)));
    // ColMinOff is the inverse of the tickbox: a value of 1 gives abs(0) = 0, and a value of 0
    // gives abs(-1) = 1.
    p.ColMinOff = std::abs(w.chkColMin->value() - 1);
    // Parameters 316 and 317 are drawn only when chkMF reads exactly 1.
    if (w.chkMF->value() == 1) srnd(p, {316, 317});
}

// Ctrl+X, Ctrl+Z: flag 58 and chkOrxA over to the other state.
void flipCentreCell(Program& p) {
    MainWindow& w = p.f1;
    Label& flag = w.lblfine[58];
    // Only an exact match with FlagOff counts as off. FlagOn, or any other colour, takes the else
    // branch and ends up off.
    if (flag.backColor() == FlagOff) {
        flag.setBackColor(FlagOn);
        w.chkOrxA->setValue(1);
    } else {
        flag.setBackColor(FlagOff);
        w.chkOrxA->setValue(0);
    }
}

void junkSet(Program& p, int first) {
    // first + 8 covers nine parameters. For example, 237 gives 237 through 245.
    srndRange(p, first, first + 8);
    // The tickbox is set after all nine values have been drawn.
    p.f1.chkJunkOn->setValue(1);
}

// One-letter aliases keep the table rows short. P stands for Guard::Stops, not for the Program
// argument.
constexpr Guard K = Guard::Key, H = Guard::Handler, N = Guard::None, P = Guard::Stops;

// ---- shift state 0 ----
const KeyCase PlainKeys[] = {
    {8, H, [](Program& p) { press(p, lblFreak_MouseDown); }, false, "the family label bs (lblFreak), as a left press"},
    {19, K, [](Program& p) { srnd(p, {311, 312}), centreCellOn(p); }, true,
     "random values for parameters 311 and 312, and the centre cell on (flag 58, chkOrxA)"},
    {33, K, [](Program& p) { step(p, 282); }, true, "steps parameter 282 up"},
    {34, K, [](Program& p) { step(p, 286); }, true, "steps parameter 286 up"},
    {35, H, [](Program& p) { press(p, lblItemp2_MouseDown); }, false,
     "the family label nd (lblItemp2), as a left press"},
    {36, H, [](Program& p) { press(p, lblSpark_MouseDown); }, false, "the family label ho (lblSpark), as a left press"},
    {45, H, [](Program& p) { Label55_Click(p); }, false, "Label55, as a click"},
    {46, H, [](Program& p) { press(p, Label67_MouseDown); }, false, "the family label del (Label67), as a left press"},
    {48, H, [](Program& p) { MainHDummy(p); }, false, "MainHDummy"},
    {49, K, [](Program& p) { step(p, 8); }, true, "steps parameter 8 up"},
    {50, K, [](Program& p) { step(p, 9); }, true, "steps parameter 9 up"},
    {51, K, [](Program& p) { step(p, 10); }, true, "steps parameter 10 up"},
    {52, K, [](Program& p) { step(p, 386); }, true, "steps parameter 386 up"},
    {53, K, [](Program& p) { step(p, 218); }, true, "steps parameter 218 up"},
    {54, K, [](Program& p) { step(p, 15); }, true, "steps parameter 15 up"},
    {55, H, [](Program& p) { XPlusDummy(p); }, false, "XPlusDummy"},
    {56, H, [](Program& p) { press(p, lblXtra_MouseDown); }, false, "the family label 8 (lblXtra), as a left press"},
    {57, H, [](Program& p) { press(p, lblSin_MouseDown); }, false, "the family label 9 (lblSin), as a left press"},
    {65, H, [](Program& p) { press(p, lblSurvive_MouseDown); }, false,
     "the family label a (lblSurvive), as a left press"},
    {66, K, [](Program& p) { srnd(p, {301}); }, true, "a random value for parameter 301"},
    {68, H, [](Program& p) { press(p, lblRebirth_MouseDown); }, false,
     "the family label d (lblRebirth), as a left press"},
    {69, H, [](Program& p) { press(p, lblSimple1_MouseDown); }, false,
     "the family label e (lblSimple1), as a left press"},
    {70, H, [](Program& p) { press(p, lblDeath_MouseDown); }, false, "the family label f (lblDeath), as a left press"},
    {71, N, [](Program& p) { RndCol(p); }, false, "RndCol"},
    {74, H, [](Program& p) { press(p, lblWild_MouseDown); }, false, "the family label j (lblWild), as a left press"},
    {75, K, [](Program& p) { lblXtra2Dummy(p); }, true, "lblXtra2Dummy"},
    {76, H, [](Program& p) { press(p, lblJunk_MouseDown); }, false, "the family label l (lblJunk), as a left press"},
    {77, K, [](Program& p) { step(p, 319); }, true, "steps parameter 319 up"},
    {79, H, [](Program& p) { press(p, lblSwitch_MouseDown); }, false,
     "the family label o (lblSwitch), as a left press"},
    {80, K, [](Program& p) { step(p, 69); }, true, "steps parameter 69 up"},
    {81, K, [](Program& p) { Mix(p); }, true, "Mix"},
    {82, H, [](Program& p) { lblAllLife_Click(p); }, false, "lblAllLife, as a click"},
    {83, H, [](Program& p) { press(p, lblBirth_MouseDown); }, false, "the family label s (lblBirth), as a left press"},
    {84, K, [](Program& p) { step(p, 210); }, true, "steps parameter 210 up"},
    {85, H, [](Program& p) { press(p, lblSimple_MouseDown); }, false,
     "the family label u (lblSimple), as a left press"},
    {86, K, [](Program& p) { ORandomDummy(p); }, true, "ORandomDummy"},
    {87, K, [](Program& p) { step(p, 294); }, true, "steps parameter 294 up"},
    {89, K, [](Program& p) { step(p, 116); }, true, "steps parameter 116 up"},
    {107, H, [](Program& p) { OrxPlusDummy(p); }, false, "OrxPlusDummy"},
    {111, H, [](Program& p) { XtraDummy(p); }, false, "XtraDummy"},
    {112, K, [](Program& p) { step(p, 3); }, true, "steps parameter 3 up"},
    {113, K, [](Program& p) { step(p, 2); }, true, "steps parameter 2 up"},
    {114, K, [](Program& p) { step(p, 1); }, true, "steps parameter 1 up"},
    {115, K, [](Program& p) { step(p, 4); }, true, "steps parameter 4 up"},
    {116, K, [](Program& p) { step(p, 19); }, false, "steps parameter 19 up"},
    {117, K, [](Program& p) { step(p, 0); }, true, "steps parameter 0 up"},
    {118, K, [](Program& p) { step(p, 5); }, true, "steps parameter 5 up"},
    {119, K, [](Program& p) { step(p, 6); }, true, "steps parameter 6 up"},
    {120, K, [](Program& p) { step(p, 7); }, true, "steps parameter 7 up"},
    {122, K, [](Program& p) { ORandomDummyA(p), ORandomDummyB(p), centreCellOn(p); }, true,
     "ORandomDummyA and ORandomDummyB, and the centre cell on (flag 58, chkOrxA)"},
    {123, H, [](Program& p) { press(p, lblDistance_MouseDown); }, false,
     "the family label 12 (lblDistance), as a left press"},
};

// ---- shift state 1 ----
const KeyCase ShiftKeys[] = {
    {8, H, [](Program& p) { lblFreakReset_Click(p); }, false, "its twin bs (lblFreakReset), as a click"},
    {33, K, [](Program& p) { srnd(p, {282}); }, true, "a random value for parameter 282"},
    {34, K, [](Program& p) { srnd(p, {286}); }, true, "a random value for parameter 286"},
    {35, H, [](Program& p) { lblItemp2Reset_Click(p); }, false, "its twin nd (lblItemp2Reset), as a click"},
    {36, H, [](Program& p) { lblSparkReset_Click(p); }, false, "its twin ho (lblSparkReset), as a click"},
    {46, H, [](Program& p) { Label45_Click(p); }, false, "its twin del (Label45), as a click"},
    {48, H, [](Program& p) { MainHDummy1(p); }, false, "MainHDummy1"},
    {49, K, [](Program& p) { srnd(p, {8}); }, true, "a random value for parameter 8"},
    {50, K, [](Program& p) { srnd(p, {9}); }, true, "a random value for parameter 9"},
    {51, K, [](Program& p) { srnd(p, {10}); }, true, "a random value for parameter 10"},
    {52, K, [](Program& p) { step(p, 387); }, true, "steps parameter 387 up"},
    {53, K, [](Program& p) { srnd(p, {218}); }, true, "a random value for parameter 218"},
    {54, K, [](Program& p) { srnd(p, {15, 173}); }, true, "random values for parameters 15 and 173"},
    {55, H, [](Program& p) { XLPlusDummy(p); }, false, "XLPlusDummy"},
    {56, H, [](Program& p) { lblXtraReset_Click(p); }, false, "its twin 8 (lblXtraReset), as a click"},
    {57, H, [](Program& p) { lblSinReset_Click(p); }, false, "its twin 9 (lblSinReset), as a click"},
    {65, H, [](Program& p) { SparkItempDummy(p); }, false, "SparkItempDummy"},
    {66, K, [](Program& p) { srnd(p, {63, 64}); }, true, "random values for parameters 63 and 64"},
    {68, K, [](Program& p) { step(p, 179); }, true, "steps parameter 179 up"},
    {69, H, [](Program& p) { lblSimple1Reset_Click(p); }, false, "its twin E (lblSimple1Reset), as a click"},
    {70, K, [](Program& p) { srnd(p, {307, 365, 381, 376}); }, true,
     "random values for parameters 307, 365, 381 and 376"},
    {71, N, colourAction, false,
     "a random palette (RndCol), random values for parameters 298 and 132, chkColMin at random, and with chkMF "
     "ticked random values for 316 and 317"},
    {74, H, [](Program& p) { lblWildReset_Click(p); }, false, "lblWildReset, as a click"},
    {75, H, [](Program& p) { lblXtra2Reset_Click(p); }, false, "its twin K (lblXtra2Reset), as a click"},
    {76, H, [](Program& p) { lblJunkReset_Click(p); }, false, "its twin L (lblJunkReset), as a click"},
    {77, K, [](Program& p) { srnd(p, {319}); }, true, "a random value for parameter 319"},
    {78, K, [](Program& p) { srnd(p, {384, 385}); }, true, "random values for parameters 384 and 385"},
    {79, H, [](Program& p) { lblSwitchReset_Click(p); }, false, "its twin O (lblSwitchReset), as a click"},
    {80, K, [](Program& p) { srnd(p, {69}); }, true, "a random value for parameter 69"},
    {81, H, [](Program& p) { MixReset(p); }, false, "MixReset"},
    {82, H, [](Program& p) { lblAllLife1_Click(p); }, false, "lblAllLife1, as a click"},
    {83, K, [](Program& p) { step(p, 90); }, true, "steps parameter 90 up"},
    {84, K, [](Program& p) { srnd(p, {210}); }, true, "a random value for parameter 210"},
    {85, H, [](Program& p) { lblSimpleReset_Click(p); }, false, "its twin U (lblSimpleReset), as a click"},
    {86, H, [](Program& p) { ResetOWeight(p); }, false, "ResetOWeight"},
    {87, K, [](Program& p) { srnd(p, {294}); }, true, "a random value for parameter 294"},
    {88, H, [](Program& p) { lblClReset_Click(p); }, false, "its twin X (lblClReset), as a click"},
    {89, K, [](Program& p) { srnd(p, {116}); }, true, "a random value for parameter 116"},
    {90, H, [](Program& p) { press(p, lblClChoice_MouseDown); }, false,
     "the family label Z (lblClChoice), as a left press"},
    // the drawing zones 1..9: multiplier, cell, counter and odd weights, modulus
    {112, K, [](Program& p) { srnd(p, {103, 71, 23, 70, 12}); }, true,
     "random values for parameters 103, 71, 23, 70 and 12"},
    {113, K, [](Program& p) { srnd(p, {104, 72, 93, 127, 13}); }, true,
     "random values for parameters 104, 72, 93, 127 and 13"},
    {114, K, [](Program& p) { srnd(p, {105, 84, 95, 130, 97}); }, true,
     "random values for parameters 105, 84, 95, 130 and 97"},
    {115, K, [](Program& p) { srnd(p, {106, 85, 96, 136, 99}); }, true,
     "random values for parameters 106, 85, 96, 136 and 99"},
    {116, K, [](Program& p) { srnd(p, {107, 125, 122, 141, 114}); }, true,
     "random values for parameters 107, 125, 122, 141 and 114"},
    {117, K, [](Program& p) { srnd(p, {108, 134, 123, 143, 133}); }, true,
     "random values for parameters 108, 134, 123, 143 and 133"},
    {118, K, [](Program& p) { srnd(p, {109, 135, 128, 151, 142}); }, true,
     "random values for parameters 109, 135, 128, 151 and 142"},
    {119, K, [](Program& p) { srnd(p, {110, 150, 129, 153, 148}); }, true,
     "random values for parameters 110, 150, 129, 153 and 148"},
    {120, K, [](Program& p) { srnd(p, {112, 152, 140, 154, 149}); }, true,
     "random values for parameters 112, 152, 140, 154 and 149"},
    {122, K,
     [](Program& p) {
         // Only the captions change here, eight labels per loop and sixteen in all; the Fine array
         // is not written by this action.
         for (int n = 74; n <= 81; ++n) p.f1.lblfine[n].setCaption("0");
         for (int n = 180; n <= 187; ++n) p.f1.lblfine[n].setCaption("0");
     },
     false,
     "the weight rows 74..81 and 180..187 to 0"},
    {123, K, [](Program& p) { ResetDST(p); }, false, "the default neighbour offsets (ResetDST)"},
};

// ---- shift state 2 ----
const KeyCase CtrlKeys[] = {
    {8, K, [](Program& p) { srnd(p, {139}); }, true, "a random value for parameter 139"},
    {33, K, [](Program& p) { stepDown(p, 282); }, true, "steps parameter 282 down"},
    {34, K, [](Program& p) { stepDown(p, 286); }, true, "steps parameter 286 down"},
    {35, K, [](Program& p) { step(p, 94); }, true, "steps parameter 94 up"},
    {36, K, [](Program& p) { step(p, 100); }, true, "steps parameter 100 up"},
    {45, H, [](Program& p) { Weight1Dummy(p); }, false, "Weight1Dummy"},
    {48, H, [](Program& p) { MainHDummy2(p); }, false, "MainHDummy2"},
    {49, K, [](Program& p) { stepDown(p, 8); }, true, "steps parameter 8 down"},
    {50, K, [](Program& p) { stepDown(p, 9); }, true, "steps parameter 9 down"},
    {51, K, [](Program& p) { stepDown(p, 10); }, true, "steps parameter 10 down"},
    {52, K, [](Program& p) { step(p, 378); }, true, "steps parameter 378 up"},
    {53, K, [](Program& p) { stepDown(p, 218); }, true, "steps parameter 218 down"},
    {54, K, [](Program& p) { stepDown(p, 15); }, true, "steps parameter 15 down"},
    {55, H, [](Program& p) { XLLPlusDummy(p); }, false, "XLLPlusDummy"},
    {56, H, [](Program& p) { ShiftDummy1(p); }, false, "ShiftDummy1"},
    {57, H, [](Program& p) { ShiftDummy2(p); }, false, "ShiftDummy2"},
    {65, K, [](Program& p) { srnd(p, {61, 171, 383, 374, 375, 380, 391}), lblAllLife1_Click(p); }, false,
     "random values for parameters 61, 171, 383, 374, 375, 380 and 391, then lblAllLife1"},
    {67, H, [](Program& p) { IfWeightDummy(p); }, false, "IfWeightDummy"},
    {68, K, [](Program& p) { srnd(p, {171}); }, true, "a random value for parameter 171"},
    {69, K, [](Program& p) { step(p, 356); }, true, "steps parameter 356 up"},
    {70, K, [](Program& p) { srnd(p, {171, 61}); }, true, "random values for parameters 171 and 61"},
    {71, N, [](Program& p) { ColourReset(p); }, false, "ColourReset"},
    {72, K, [](Program& p) { step(p, 293); }, true, "steps parameter 293 up"},
    {73, H, [](Program& p) { Weight2Dummy(p); }, false, "Weight2Dummy"},
    {74, K, [](Program& p) { srnd(p, {121}); }, true, "a random value for parameter 121"},
    {75, K, [](Program& p) { srnd(p, {292}); }, true, "a random value for parameter 292"},
    {76, K, [](Program& p) { step(p, 362); }, true, "steps parameter 362 up"},
    {77, K, [](Program& p) { stepDown(p, 319); }, true, "steps parameter 319 down"},
    {78, K, [](Program& p) { AllSeedDummy(p); }, false, "AllSeedDummy"},
    {79, K, [](Program& p) { step(p, 357); }, true, "steps parameter 357 up"},
    {80, K, [](Program& p) { stepDown(p, 69); }, true, "steps parameter 69 down"},
    {81, K, [](Program& p) { step(p, 383); }, true, "steps parameter 383 up"},
    {82, K, [](Program& p) { srnd(p, {25, 26, 27, 28}); }, true, "random values for parameters 25, 26, 27 and 28"},
    {83, K, [](Program& p) { srnd(p, {61}); }, true, "a random value for parameter 61"},
    {84, K, [](Program& p) { stepDown(p, 210); }, true, "steps parameter 210 down"},
    {85, K, [](Program& p) { step(p, 346); }, true, "steps parameter 346 up"},
    {86, K,
     [](Program& p) {
         // The random value comes first; the tickbox and flag are then set in the reverse order
         // from centreCellOn.
         srnd(p, {32});
         p.f1.chkOrxA->setValue(1);
         p.f1.lblfine[58].setBackColor(FlagOn);
     },
     true,
     "a random value for parameter 32, and the centre cell on (chkOrxA, flag 58)"},
    {87, K, [](Program& p) { stepDown(p, 294); }, true, "steps parameter 294 down"},
    {88, K, flipCentreCell, true, "the centre cell over to its other state (flag 58 and chkOrxA)"},
    {89, K, [](Program& p) { stepDown(p, 116); }, true, "steps parameter 116 down"},
    {90, K, flipCentreCell, true, "the centre cell over to its other state (flag 58 and chkOrxA)"},
    {112, K, [](Program& p) { stepDown(p, 3); }, true, "steps parameter 3 down"},
    {113, K, [](Program& p) { stepDown(p, 2); }, true, "steps parameter 2 down"},
    {114, K, [](Program& p) { stepDown(p, 1); }, true, "steps parameter 1 down"},
    {115, K, [](Program& p) { stepDown(p, 4); }, true, "steps parameter 4 down"},
    {116, K, [](Program& p) { stepDown(p, 19); }, false, "steps parameter 19 down"},
    {117, K, [](Program& p) { stepDown(p, 0); }, true, "steps parameter 0 down"},
    {118, K, [](Program& p) { stepDown(p, 5); }, true, "steps parameter 5 down"},
    {119, K, [](Program& p) { stepDown(p, 6); }, true, "steps parameter 6 down"},
    {120, K, [](Program& p) { stepDown(p, 7); }, true, "steps parameter 7 down"},
    {122, K, [](Program& p) { step(p, 179); }, true, "steps parameter 179 up"},
    {123, K, [](Program& p) { srnd(p, {68}); }, true, "a random value for parameter 68"},
};

// ---- shift state 3 ----
// The preset cases without a test of their own: the preset stops a run and
// is applied all the same.
const KeyCase ShiftCtrlKeys[] = {
    {8, K, [](Program& p) { preset(p, {47}); }, false, "preset 47"},
    {33, K, [](Program& p) { preset(p, {246}); }, false, "preset 246"},
    {34, K, [](Program& p) { preset(p, {254}); }, false, "preset 254"},
    {48, H, [](Program& p) { Label21_Click(p); }, false, "Label21, as a click"},
    {49, K, [](Program& p) { preset(p, {0}); }, false, "preset 0"},
    {50, K, [](Program& p) { preset(p, {1}); }, false, "preset 1"},
    {51, K, [](Program& p) { preset(p, {2}); }, false, "preset 2"},
    {52, K, [](Program& p) { Label33_Click(p); }, false, "Label33, as a click"},
    {53, K, [](Program& p) { preset(p, {102}); }, false, "preset 102"},
    {54, K, [](Program& p) { preset(p, {7}); }, false, "preset 7"},
    {55, H, [](Program& p) { Label35_Click(p); }, false, "Label35, as a click"},
    {56, H, [](Program& p) { Label78_Click(p); }, false, "Label78, as a click"},
    {57, H, [](Program& p) { Label111_Click(p); }, false, "Label111, as a click"},
    {65, P, [](Program& p) { preset(p, {32}); }, false, "preset 32"},
    {66, K, [](Program& p) { preset(p, {122, 123, 125, 145}); }, false, "presets 122, 123, 125 and 145"},
    {68, P, [](Program& p) { preset(p, {29}); }, false, "preset 29"},
    {69, P, [](Program& p) { preset(p, {210}); }, false, "preset 210"},
    {70, K, [](Program& p) { preset(p, {31}); }, false, "preset 31"},
    {72, K, [](Program& p) { preset(p, {103}); }, false, "preset 103"},
    {73, K, [](Program& p) { Check1_Click(p); }, false, "Check1, as a click"},
    {77, K, [](Program& p) { preset(p, {114}); }, false, "preset 114"},
    {78, P, [](Program& p) { preset(p, {108}); }, false, "preset 108"},
    {80, K, [](Program& p) { preset(p, {45}); }, false, "preset 45"},
    {81, H, [](Program& p) { press(p, lblMix_MouseDown); }, false, "lblMix, as a left press"},
    // the five moduli at once, then the life-rule boxes (which stop a run instead)
    {82, P,
     [](Program& p) {
         // These five indices are written twice, once as the caption "9" and once as Fine[n] = 9,
         // so the display and the stored value agree.
         for (int n : {25, 26, 27, 28, 120}) {
             p.f1.lblfine[n].setCaption("9");
             p.Fine[n] = 9;
         }
         // AllReset is called after the loop, so it sees all five moduli already at 9.
         AllReset(p);
     },
     false,
     "the five moduli 25..28 and 120 to 9, then AllReset"},
    {83, P, [](Program& p) { preset(p, {30}); }, false, "preset 30"},
    {84, K, [](Program& p) { preset(p, {18}); }, false, "preset 18"},
    {85, P, [](Program& p) { preset(p, {112, 154}); }, false, "presets 112 and 154"},
    {86, H, [](Program& p) { FinetuneMarksClear(p); }, false, "FinetuneMarksClear"},
    {87, K, [](Program& p) { preset(p, {104}); }, false, "preset 104"},
    {88, K, [](Program& p) { preset(p, {253}); }, false, "preset 253"},
    {89, K, [](Program& p) { preset(p, {71}); }, false, "preset 71"},
    {90, K, [](Program& p) { preset(p, {253}); }, false, "preset 253"},
    {112, K, [](Program& p) { junkSet(p, 237); }, true, "random values for parameters 237..245, and chkJunkOn ticked"},
    {113, K, [](Program& p) { junkSet(p, 246); }, true, "random values for parameters 246..254, and chkJunkOn ticked"},
    {114, K, [](Program& p) { junkSet(p, 255); }, true, "random values for parameters 255..263, and chkJunkOn ticked"},
    {115, K, [](Program& p) { junkSet(p, 264); }, true, "random values for parameters 264..272, and chkJunkOn ticked"},
    {116, K, [](Program& p) { junkSet(p, 273); }, true, "random values for parameters 273..281, and chkJunkOn ticked"},
};

// ---- shift state 4 ----
const KeyCase AltKeys[] = {
    {45, H, [](Program& p) { W1PDummy(p); }, false, "W1PDummy"},
    {49, H, [](Program& p) { MainOffDummy(p); }, false, "MainOffDummy"},
    {65, H, [](Program& p) { MixA(p); }, false, "MixA"},
    {67, H, [](Program& p) { WPDummy(p); }, false, "WPDummy"},
    {68, H, [](Program& p) { MixD(p); }, false, "MixD"},
    {70, H, [](Program& p) { MixF(p); }, false, "MixF"},
    {73, H, [](Program& p) { W2PDummy(p); }, false, "W2PDummy"},
    {81, K, [](Program& p) { srnd(p, {383, 374, 375, 380, 391}); }, true,
     "random values for parameters 383, 374, 375, 380 and 391"},
    {86, H, [](Program& p) { OrxADummy(p); }, false, "OrxADummy"},
    {87, H, [](Program& p) { MixS(p); }, false, "MixS"},
    {88, N, [](Program& p) { p.SpeedKeysRestart = !p.SpeedKeysRestart; }, false,
     "switches the restart option of the keys z and x on or off"},
    {90, N, [](Program& p) { p.SpeedKeysRestart = !p.SpeedKeysRestart; }, false,
     "switches the restart option of the keys z and x on or off"},
};

// ---- characters ----
const KeyCase CharKeys[] = {
    {27, K, [](Program& p) { canvasForm(p).surface()->cls(); }, false, "clears the canvas"},
    {39, H, [](Program& p) { Label3_Click(p); }, false, "Label3, as a click"},
    {42, H, [](Program& p) { Label79_Click(p); }, false, "Label79, as a click"},
    {44, N, [](Program& p) { SpeedMinusNew(p); }, false, "slower: more busy-wait each generation (SpeedMinusNew)"},
    {45, H, [](Program& p) { Label24_Click(p); }, false, "Label24, as a click"},
    {46, N, [](Program& p) { SpeedPlusNew(p); }, false, "faster: less busy-wait each generation (SpeedPlusNew)"},
    {58, H, [](Program& p) { OrxPlusDummy1(p); }, false, "OrxPlusDummy1"},
    {59, K, [](Program& p) { AndMixDummy(p); }, false, "AndMixDummy"},
    {60, H, [](Program& p) { Label125a_Click(p); }, false, "Label125a, as a click"},
    {62, K, [](Program& p) { step(p, 138); }, true, "steps parameter 138 up"},
    {67, H, [](Program& p) { press(p, lblResetWeight_MouseDown); }, false,
     "its twin C (lblResetWeight), as a left press"},
    {72, H, [](Program& p) { lblCell2Reset_Click(p); }, false, "its twin H (lblCell2Reset), as a click"},
    {73, H, [](Program& p) { lblXrndReset_Click(p); }, false, "its twin I (lblXrndReset), as a click"},
    {92, H, [](Program& p) { Label110_Click(p); }, false, "Label110, as a click"},
    {95, H, [](Program& p) { CODummy(p); }, false, "CODummy"},
    {99, K, [](Program& p) { RandomDummy(p); }, true, "RandomDummy"},
    {104, H, [](Program& p) { press(p, lblCell2_MouseDown); }, false, "the family label h (lblCell2), as a left press"},
    {105, H, [](Program& p) { press(p, lblXrnd_MouseDown); }, false, "the family label i (lblXrnd), as a left press"},
    {110, H, [](Program& p) { lblSemi_Click(p); }, false, "lblSemi, as a click"},
    // "x" and "z" carry their own guard and restart (SpeedKeysRestart)
    {120, N, [](Program& p) { SpeedPlus(p); }, false,
     "steps the current parameter up; with the restart option on it stops a run, or steps and starts one"},
    {122, N, [](Program& p) { SpeedMinus(p); }, false,
     "steps the current parameter down; with the restart option on it stops a run, or steps and starts one"},
    {123, H, [](Program& p) { press(p, lblCell1_MouseDown); }, false, "the family label { (lblCell1), as a left press"},
    {124, H, [](Program& p) { SemiLoadDummy(p); }, false, "SemiLoadDummy"},
    {125, H, [](Program& p) { lblCell1Reset_Click(p); }, false, "its twin } (lblCell1Reset), as a click"},
    {167, K, [](Program& p) { srnd(p, {220}); }, true, "a random value for parameter 220"},
    {189, K, [](Program& p) { srnd(p, {230}); }, true, "a random value for parameter 230"},
};

// Generic over the array size, so each table of a different length can be passed by reference
// without a separate count.
template <size_t Size>
const KeyCase* findCase(const KeyCase (&table)[Size], int code) {
    // A linear scan that returns the first row with the code, so a second row with the same code
    // in a table is never reached.
    for (const KeyCase& c : table)
        if (c.code == code) return &c;
    // A null result means the key has no row in this table; both callers then do nothing.
    return nullptr;
}

// Worked example: plain F1 (code 112, guard Key, run true). When idle, it calls step(p, 3) and
// then cmdStart_Click. During a run it only sets Idle true and returns. Pressing the key again
// after that point finds Idle true and acts.
void runCase(Program& p, const KeyCase& c) {
    // Handler, None and Stops rows are not tested here; they reach the action directly.
    if (c.guard == Guard::Key && !p.Idle) {
        p.Idle = true;
        return;
    }
    c.action(p);
    // The run is started only after the action has finished, so the new run sees the changed
    // parameters. Rows with run false leave the program idle.
    if (c.run) cmdStart_Click(p);
}

} // namespace

// Builds one entry per table row, in this order: plain, Shift, Ctrl, Shift+Ctrl, Alt, then
// characters, each keeping its table order. Rows with the same code in one table are all listed,
// even though findCase only ever runs the first.
std::vector<KeyReference> keyReference() {
    std::vector<KeyReference> out;
    // A generic lambda so the same body accepts every table, whatever its length.
    auto add = [&](int shift, const auto& table) {
        for (const KeyCase& c : table) {
            // a key whose command tests Idle itself does what that command
            // does in a run, which is to stop it
            const char* during = c.guard == Guard::Key || c.guard == Guard::Handler ? "stops the run"
                                 : c.guard == Guard::Stops                          ? "acts, then stops the run"
                                                                                    : "acts at once";
            // The fields go in the order shift, code, run-time text, run flag and description. The
            // text pointers are string literals and last for the whole program.
            out.push_back({shift, c.code, during, c.run, c.what});
        }
    };
    // Shift value 0 marks the plain keys, the same value that Form_KeyDown switches on.
    add(0, PlainKeys);
    add(ShiftMask, ShiftKeys);
    add(CtrlMask, CtrlKeys);
    add(ShiftMask | CtrlMask, ShiftCtrlKeys);
    add(AltMask, AltKeys);
    // KeyReference::Character marks the character rows, and keyName checks for this value before
    // building modifier prefixes.
    add(KeyReference::Character, CharKeys);
    return out;
}

// Text for a key as shown in the reference. Character rows become the character itself; other rows
// get modifier prefixes and then a key name.
std::string keyName(int shift, int code) {
    if (shift == KeyReference::Character) {
        switch (code) {
        case 27: return "Esc";
        case 167: return "\u00a7"; // the section sign
        case 189: return "\u00bd"; // one half
        // Any other character code becomes a one-character string. For example, 39 gives an
        // apostrophe and 92 a backslash.
        default: return std::string(1, static_cast<char>(code));
        }
    }
    std::string name;
    // The prefixes are always written in the order Ctrl, Alt, Shift, so Shift plus Ctrl gives
    // "Ctrl+Shift+".
    if (shift & CtrlMask) name += "Ctrl+";
    if (shift & AltMask) name += "Alt+";
    if (shift & ShiftMask) name += "Shift+";
    // Key codes for digits and capital letters equal their ASCII codes. For example, 65 with
    // ShiftMask gives "Shift+A".
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) return name + static_cast<char>(code);
    // 112 to 123 map to F1 to F12: 112 - 111 = 1, and 123 - 111 = 12. These codes lie above 'Z'
    // (90), so the letter test cannot catch them.
    if (code >= 112 && code <= 123) return name + "F" + std::to_string(code - 111);
    switch (code) {
    case 8: return name + "Backspace";
    case 19: return name + "Pause";
    case 33: return name + "Page Up";
    case 34: return name + "Page Down";
    case 35: return name + "End";
    case 36: return name + "Home";
    case 45: return name + "Insert";
    case 46: return name + "Delete";
    case 107: return name + "keypad +";
    case 111: return name + "keypad /";
    // Codes without a name, such as 189 in a shift table, fall back to "key " followed by the
    // number.
    default: return name + "key " + std::to_string(code);
    }
}

void Form_KeyDown(Program& p, int keyCode, int shift) {
    // LastShift is stored before any lookup, so keys with no row still record their shift state.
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
    // Any other mask, such as Alt together with Shift or Ctrl, leaves c null and the key does
    // nothing.
    default: break; // Alt with Shift or Ctrl has no table
    }
    // A key without a row in the chosen table does nothing beyond the LastShift write.
    if (c) runCase(p, *c);
}

void Form_KeyPress(Program& p, int ascii) {
    // every character typed on the main window lifts the click block first
    p.FineClickBlocked = false;
    // No keypad folding happens here: the typed character code is compared with the CharKeys codes
    // as it is.
    if (const KeyCase* c = findCase(CharKeys, ascii)) runCase(p, *c);
}

} // namespace cx
