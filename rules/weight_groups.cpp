// The weight-group randomisers of the weights frame: the "IF-WEIGHT",
// "WEIGHT-1" and "WEIGHT-2" panels, the random weight table and its marker.
#include <cmath>
#include <initializer_list>

#include "engine/engine.h"
#include "platform/arith.h"
#include "rules/family_workers.h"
#include "rules/randomiser.h"
#include "rules/rules.h"

namespace cx {

namespace {

constexpr std::initializer_list<int32_t> IfWeightList = {219, 65, 30, 31, 73, 113, 14, 117, 300,
                                                          119, 310, 318, 348, 368, 354, 388, 389};
constexpr std::initializer_list<int32_t> Weight1List = {222, 216, 67, 355, 369, 66, 305, 350};
constexpr std::initializer_list<int32_t> Weight2List = {303, 299, 289, 291, 351, 223};

// A run in progress only stops; returns false then.
bool idleGate(Program& p) {
    if (p.Idle) return true;
    p.Idle = true;
    return false;
}

void srndList(Program& p, std::initializer_list<int32_t> list) {
    for (int32_t n : list) {
        int32_t i = n;
        SRnd(p, i);
    }
}

// The box ends ticked or unticked with probability 1/2, whatever it held.
void randomBox(Program& p, CheckBox& box) {
    p.rnd.reseedFromTimer();
    box.setValue(static_cast<int16_t>(std::floor(2 * p.rnd.next())));
}

void markRandomWeights(Program& p) { p.f1.label("Label17").setBackStyle(1); }

// The "WEIGHT-1" panel's rule boxes and weight rows.
void weight1Workers(Program& p) {
    CWDummy(p);
    CW1Dummy(p);
    CWeightDummy(p);
    CCWeightDummy(p);
}

} // namespace

void FillRndWeightTab(Program& p) {
    const int32_t a = toInt32(readLenient(p.f1.lblfine[19].caption()));
    const int32_t span = wrapAdd(wrapMul(2, a), 1);
    for (int i = 0; i <= 35; ++i) {
        p.rnd.reseedFromTimer();
        p.RndWeightTab[i] = toInt32(std::floor(span * p.rnd.next() - a));
    }
}

void IfWeightDummy(Program& p) {
    if (!idleGate(p)) return;
    srndList(p, IfWeightList);
    cmdStart_Click(p);
}

void Weight2Dummy(Program& p) {
    if (!idleGate(p)) return;
    FillRndWeightTab(p);
    srndList(p, Weight2List);
    markRandomWeights(p);
    cmdStart_Click(p);
}

void Weight1Dummy(Program& p) {
    if (!idleGate(p)) return;
    FillRndWeightTab(p);
    srndList(p, Weight1List);
    weight1Workers(p);
    randomBox(p, *p.f1.chkOrxWWW);
    randomBox(p, *p.f1.chkWMore);
    markRandomWeights(p);
    cmdStart_Click(p);
}

void XrndDummy(Program& p) {
    if (!idleGate(p)) return;
    FillRndWeightTab(p);
    // the WEIGHT-2 list around the other two, its last index drawn last
    srndList(p, {303, 299, 289, 291, 351});
    srndList(p, IfWeightList);
    srndList(p, Weight1List);
    srndList(p, {223});
    markRandomWeights(p);
    weight1Workers(p);
    MainWindow& w = p.f1;
    for (CheckBox* box : {w.chkOrxWWW, w.chkWMore, w.chkWW, w.chkWild}) randomBox(p, *box);
}

void wireWeightGroups(Program& p) {
    for (auto [name, fn] : {std::pair{"IfWeightDummy", &IfWeightDummy}, {"Weight1Dummy", &Weight1Dummy},
                            {"Weight2Dummy", &Weight2Dummy}, {"XrndDummy", &XrndDummy},
                            {"FillRndWeightTab", &FillRndWeightTab}}) {
        auto f = fn;
        p.procedures[name] = [f](Program& q, const std::vector<int>&) { f(q); };
    }
}

} // namespace cx
