// The weight rows: their randomisers, resets and letter labels.
#include "platform/arith.h"
#include "presets/presets.h"
#include "rules/family_support.h"
#include "rules/family_workers.h"
#include "rules/rules.h"

namespace cx {

using family::freshDraw;
using family::passGate;

namespace {

// Entries first..last of a row (captions only): the marked ones, or all of
// them when none is marked, get the floor of (2a + 1) r - a, a read from the
// caption of rangeParam.
void randomRow(Program& p, int first, int last, int rangeParam) {
    MainWindow& w = p.f1;
    // Counts the entries still in the normal colour; when every one is, the whole row is drawn,
    // otherwise only entries in the mark colour are.
    int plain = 0;
    for (int n = first; n <= last; ++n)
        if (w.lblfine[n].backColor() == FineNormalBack) ++plain;
    const bool all = plain == last - first + 1;
    const int32_t a = toInt32(readLenient(w.lblfine[rangeParam].caption()));
    // Example a = 5: span 11, so the floor of 11r - 5 lies in -5..5. The span is formed as a
    // 32-bit integer before it becomes a double.
    const double span = static_cast<double>(wrapAdd(wrapMul(2, a), 1));
    for (int n = first; n <= last; ++n) {
        Label& l = w.lblfine[n];
        if (!all && l.backColor() != FineMarkBack) continue;
        // Only the caption is written; unlike drawFine, no p.Fine entry changes here.
        l.setCaption(numText(toInt32(std::floor(span * freshDraw(p) - a))));
    }
}

void applyPresets(Program& p, std::initializer_list<int16_t> list) {
    for (int16_t k : list) {
        int16_t index = k;
        lblClear_Click(p, index);
    }
}

} // namespace

// The row starts at chkSoft's value: unticked draws entries 0..7, ticked leaves entry 0 and draws
// 1..7.
void RandomDummy(Program& p) { randomRow(p, p.f1.chkSoft->value(), 7, 19); }
// Each O-weight and C-weight row takes its range from the caption of the parameter right after it,
// or from 102 for 74..81.
void ORandomDummyA(Program& p) { randomRow(p, 74, 81, 102); }
void ORandomDummyB(Program& p) { randomRow(p, 180, 187, 188); }
void CCWeightDummy(Program& p) { randomRow(p, 192, 199, 200); }
void CWeightDummy(Program& p) { randomRow(p, 201, 208, 209); }

void ORandomDummy(Program& p) {
    MainWindow& w = p.f1;
    ORandomDummyA(p);
    ORandomDummyB(p);
    // Six centre-cell parameters get parameter-randomiser draws, chkNT is ticked with probability
    // 1/2, and flag 58 and chkOrxA are forced on whatever was drawn.
    family::srndList(p, {90, 101, 83, 177, 178, 179});
    w.chkNT->setValue(static_cast<int16_t>(std::floor(2 * freshDraw(p))));
    w.lblfine[58].setBackColor(FlagOn);
    w.chkOrxA->setValue(1);
}

void ResetWeight(Program& p) {
    // A running program is only stopped; no caption changes on this call.
    if (!p.Idle) {
        p.Idle = true;
        return;
    }
    for (int n = 0; n <= 7; ++n) p.f1.lblfine[n].setCaption("0");
}

void ResetOWeight(Program& p) {
    if (!p.Idle) {
        p.Idle = true;
        return;
    }
    MainWindow& w = p.f1;
    for (int n = 74; n <= 81; ++n) w.lblfine[n].setCaption("0");
    for (int n = 180; n <= 187; ++n) w.lblfine[n].setCaption("0");
    // Each index is passed in turn to lblClear_Click after the rows are zeroed, in the order
    // listed.
    applyPresets(p, {69, 87, 58, 20, 22, 19, 33, 130, 131, 220});
    w.chkOrxA->setValue(0);
    w.chkNT->setValue(0);
}

void lblResetWeight_MouseDown(Program& p, int button, int, double, double) {
    if (!passGate(p)) return;
    // Every button passes the gate, but only the left button resets.
    if (button == LeftButton) ResetWeight(p);
}

void lblXXRndReset_MouseDown(Program& p, int button, int, double, double) {
    if (!passGate(p)) return;
    if (button == LeftButton) ResetOWeight(p);
}

void lblXrndReset_Click(Program& p) {
    if (!passGate(p)) return;
    MainWindow& w = p.f1;
    // Zeroes both C-weight rows, then restores presets, the option boxes and both nine-box rule
    // arrays.
    for (int n = 192; n <= 199; ++n) w.lblfine[n].setCaption("0");
    for (int n = 201; n <= 208; ++n) w.lblfine[n].setCaption("0");
    applyPresets(p, {224, 106, 34, 79, 81, 126, 151, 156});
    for (CheckBox* b : {w.chkOrxWWW, w.chkWMore, w.chkW2P, w.chkWP, w.chkW1P}) b->setValue(0);
    for (int i = 0; i <= 8; ++i) w.chkCW[i].setValue(0);
    for (int i = 0; i <= 8; ++i) w.chkCW1[i].setValue(0);
    // All 36 random weights are cleared and the Label17 marker goes back to back style 0.
    for (int i = 0; i <= 35; ++i) p.RndWeightTab[i] = 0;
    w.label("Label17").setBackStyle(0);
    applyPresets(p, {152, 124, 118, 119, 82, 98, 243, 244, 223, 155, 120, 117, 27, 93, 67, 68, 35, 38, 48, 95, 75,
                     135, 49});
    w.chkWild->setValue(0);
    w.chkWW->setValue(0);
}

void wireWeights(Program& p) {
    // Only these two resets can be called by name; the arguments are ignored.
    p.procedures["ResetWeight"] = [](Program& q, const std::vector<int>&) { ResetWeight(q); };
    p.procedures["ResetOWeight"] = [](Program& q, const std::vector<int>&) { ResetOWeight(q); };
}

} // namespace cx
