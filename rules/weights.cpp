// The resets of the weight rows.
#include "presets/presets.h"
#include "rules/rules.h"

namespace cx {

void ResetWeight(Program& p) {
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
    for (int16_t k : {69, 87, 58, 20, 22, 19, 33, 130, 131, 220}) {
        int16_t index = k;
        lblClear_Click(p, index);
    }
    w.chkOrxA->setValue(0);
    w.chkNT->setValue(0);
}

void wireWeights(Program& p) {
    p.procedures["ResetWeight"] = [](Program& q, const std::vector<int>&) { ResetWeight(q); };
    p.procedures["ResetOWeight"] = [](Program& q, const std::vector<int>&) { ResetOWeight(q); };
}

} // namespace cx
