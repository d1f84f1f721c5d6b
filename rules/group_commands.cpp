// The commands that randomise fixed groups of fine parameters, and the
// clearing of all marks.
#include "engine/engine.h"
#include "platform/arith.h"
#include "rules/family_support.h"
#include "rules/family_workers.h"

namespace cx {

using family::freshDraw;
using family::passGate;
using family::srndList;

namespace {

// Gate, the draws, then a run.
void drawAndRun(Program& p, std::initializer_list<int32_t> list) {
    // If a run is in progress, it is only stopped: no parameter is drawn.
    if (!passGate(p)) return;
    srndList(p, list);
    cmdStart_Click(p);
}

// Parameters first..last within -25..25, caption and number; CurrentParam stays.
void shiftRow(Program& p, int first, int last) {
    if (!passGate(p)) return;
    // floor(51u - 25) spans -25..25; for example, u = 0 gives -25 and u = 0.999 gives 25. setFine
    // updates both the caption and the number.
    for (int n = first; n <= last; ++n) p.setFine(n, toInt32(std::floor(51 * freshDraw(p) - 25)));
    cmdStart_Click(p);
}

} // namespace

void Label110_Click(Program& p) { drawAndRun(p, {86, 87, 88, 147}); }

void Label125_Click(Program& p) {
    // This runs with no gate and starts no run, so it can redraw these parameters live while a run
    // is going.
    srndList(p, {12, 13, 97, 99, 114, 133, 142, 148, 149, 103, 104, 105, 106, 107, 108, 109, 110, 112,
                 71, 72, 84, 85, 125, 134, 135, 150, 152, 23, 93, 95, 96, 122, 123, 128, 129, 140,
                 70, 127, 130, 136, 141, 143, 151, 153, 154});
}

void Label125a_Click(Program& p) {
    if (!passGate(p)) return;
    // The gate comes first, then the same draws as Label125_Click, then a run.
    Label125_Click(p);
    cmdStart_Click(p);
}

void MainHDummy(Program& p) {
    if (!passGate(p)) return;
    srndList(p, {137, 328, 60, 98, 329, 145, 211, 69});
    // lblCellDummy2 unticks chkMainOff and refills chkCell 0..8 before chkMainH is ticked.
    lblCellDummy2(p);
    p.f1.chkMainH->setValue(1);
    cmdStart_Click(p);
}

void MainHDummy1(Program& p) { drawAndRun(p, {62, 145, 293, 211}); }

void MainHDummy2(Program& p) {
    if (!passGate(p)) return;
    srndList(p, {329, 60, 137, 98, 328});
    p.f1.chkMainH->setValue(1);
    cmdStart_Click(p);
}

void Label24_Click(Program& p) {
    if (!passGate(p)) return;
    lblXtra2Dummy(p);
    // WildDummy1 runs after the Xtra2 fill and unticks chkMainOff before 121 and 292 are drawn.
    WildDummy1(p);
    srndList(p, {121, 292});
    cmdStart_Click(p);
}

void OrxPlusDummy(Program& p) { drawAndRun(p, {17, 18, 174, 175}); }
void XPlusDummy(Program& p) { drawAndRun(p, {166, 167, 168, 229, 226, 227, 228, 224, 225, 218, 367}); }
void XLPlusDummy(Program& p) { drawAndRun(p, {216, 217, 222, 190, 223, 144, 145}); }
void XLLPlusDummy(Program& p) { drawAndRun(p, {216, 222, 190, 223, 144, 145}); }

void OrxPlusDummy1(Program& p) {
    drawAndRun(p, {63, 64, 17, 18, 15, 86, 87, 88, 229, 226, 227, 111, 121, 292, 58, 60, 359, 145, 61, 171, 359, 68});
}

void AndMixDummy(Program& p) { drawAndRun(p, {323, 324, 325, 326}); }

void MainOffDummy(Program& p) {
    if (!passGate(p)) return;
    CheckBox& b = *p.f1.chkMainOff;
    // abs(v - 1) turns 1 into 0 and 0 into 1, so each press flips the box.
    b.setValue(static_cast<int16_t>(std::abs(b.value() - 1)));
    cmdStart_Click(p);
}

void Label55_Click(Program& p) {
    if (!passGate(p)) return;
    srndList(p, {283, 284, 285});
    p.f1.chkJunkOn->setValue(1);
    cmdStart_Click(p);
}

void JunkParamsDummy(Program& p) {
    // Each index from 237 to 281 is drawn through its own one-element list, in ascending order.
    for (int32_t n = 237; n <= 281; ++n) srndList(p, {n});
    srndList(p, {283, 284, 285});
    p.f1.chkJunkOn->setValue(1);
}

void Label79_Click(Program& p) { drawAndRun(p, {126, 131, 89, 91}); }
void ShiftDummy1(Program& p) { shiftRow(p, 334, 339); }
void ShiftDummy2(Program& p) { shiftRow(p, 340, 345); }

void SparkItempDummy(Program& p) {
    if (!passGate(p)) return;
    lblSparkDummy(p);
    lblItemp2Dummy(p);
    srndList(p, {100, 94, 371});
    cmdStart_Click(p);
}

void XtraDummy(Program& p) { drawAndRun(p, {92, 20, 24, 146, 115, 172}); }

void FinetuneMarksClear(Program& p) {
    if (!passGate(p)) return;
    MainWindow& w = p.f1;
    for (int n = 0; n < FineCount; ++n) {
        // Flag parameters and swatches keep their colours; every other fine label is returned to
        // normal back and fore colours.
        if (isFlagParam(n) || isSwatch(n)) continue;
        w.lblfine[n].setBackColor(FineNormalBack);
        w.lblfine[n].setForeColor(FineNormalFore);
    }
    // This must come after the loop, because the loop has just reset these range labels to the
    // normal fore colour.
    for (int n : {19, 49, 102, 188, 200, 209, 313, 314, 315, 390}) w.lblfine[n].setForeColor(RangeFore);
    // Exactly twenty family labels are unmarked. lblJunk, lblSin, lblXtra and lblSwitch are not in
    // this list, so their back colours are left as they are.
    for (const char* name : {"lblSimple1", "lblSimple", "lblSpark", "lblXtra2", "lblItemp2", "lblFreak", "lblWild",
                             "lblCell1", "lblRandom", "lblCell2", "lblSurvive", "lblBirth", "lblRebirth",
                             "lblDeath", "lblMixAuto", "lblDistance", "lblXXRnd", "lblClChoice", "Label67",
                             "lblXrnd"})
        w.label(name).setBackColor(FamilyNormalBack);
}

} // namespace cx
