// The parameter randomiser: one fine parameter gets a new value within its
// own random range.
#include "platform/arith.h"
#include "rules/family_workers.h"
#include "rules/randomiser.h"
#include "rules/rnd_table.h"
#include "rules/rules.h"

namespace cx {

bool inCentreCellGroup(int n) {
    // SRnd switches flag 58 on for these even when their rule draws nothing, as for 74..81 and
    // 180..187.
    return (n >= 74 && n <= 81) || n == 83 || n == 90 || n == 101 || (n >= 177 && n <= 187);
}

RndInputs rndInputs(Program& p, bool withWeightRange) {
    RndInputs in;
    // The caption of parameter 19 is parsed only for a weight-range rule, so other draws never
    // read it.
    if (withWeightRange) in.weightRange = toInt32(readLenient(p.f1.lblfine[19].caption()));
    in.exp313 = p.Fine[313];
    in.exp314 = p.Fine[314];
    in.exp315 = p.Fine[315];
    return in;
}

void drawFine(Program& p, int n, const RndRule& rule) {
    const RndInputs in = rndInputs(p, rule.kind == RndKind::WeightRange);
    // Exactly one value is taken from the generator that SRnd has just reseeded.
    const int32_t v = ruleValue(rule, p.rnd.next(), in);
    p.Fine[n] = v;
    p.f1.lblfine[n].setCaption(numText(v));
}

void drawnSideEffects(Program& p, int n) {
    MainWindow& w = p.f1;
    if (n == 32) {
        w.chkOrxA->setValue(1);
        w.lblfine[58].setBackColor(FlagOn);
    } else if (n == 210) {
        w.chkJunkOn->setValue(1);
    }
}

void SRnd(Program& p, int32_t& n) {
    // an index outside 0..438 raises "Subscript out of range" before anything changes
    const RndRule& rule = srndRule(n);
    // The generator is reseeded on every call, after the index check, so a bad index leaves the
    // generator untouched.
    p.rnd.reseedFromTimer();
    if (inCentreCellGroup(n)) p.f1.lblfine[58].setBackColor(FlagOn);
    if (rule.kind != RndKind::None) {
        drawFine(p, n, rule);
        drawnSideEffects(p, n);
    }
    // CurrentParam is set even when the rule is None and nothing was drawn.
    p.CurrentParam = n;
}

void wireRules(Program& p) {
    p.procedures["SRnd"] = [](Program& q, const std::vector<int>& a) {
        // A call without arguments randomises index 0, a weight-range entry.
        int32_t n = a.empty() ? 0 : a[0];
        SRnd(q, n);
    };
    wireFinetune(p);
    wireWeightGroups(p);
    wireFamilies(p);
}

} // namespace cx
