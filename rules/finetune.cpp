// The re-randomiser of marked labels ("move"): new values for the marked fine
// parameters, then the randomiser of every marked family.
#include "app/neighbours.h"
#include "engine/engine.h"
#include "rules/family_workers.h"
#include "rules/randomiser.h"

namespace cx {

namespace {

struct MarkedFamily {
    const char* label;
    void (*randomiser)(Program&);
};

// The families in the order their marks are tested; "q" is tested twice.
const MarkedFamily FamilyOrder[] = {
    {"lblRandom", RandomDummy},      {"lblCell1", lblCellDummy1},   {"lblCell2", lblCellDummy2},
    {"lblSurvive", SurviveDummy},    {"lblBirth", BirthDummy},      {"lblRebirth", ReBirthDummy},
    {"lblDeath", DeathDummy},        {"lblMixAuto", Mix},           {"lblDistance", DSTDummy},
    {"lblWild", WildDummy1},         {"lblClChoice", ClChoice},     {"lblXXRnd", ORandomDummy},
    {"lblFreak", LblFreakDummy},     {"lblXtra2", lblXtra2Dummy},   {"lblMixAuto", Mix},
    {"lblSpark", lblSparkDummy},     {"lblItemp2", lblItemp2Dummy}, {"lblJunk", lblJunkDummy},
    {"lblSin", lblSinDummy},         {"lblXtra", lblXtraDummy},     {"lblSimple", SimpleDummy},
    {"lblSimple1", Simple1Dummy},    {"lblSwitch", SwtDummy},       {"lblXrnd", XrndDummy},
    {"Label67", JunkParamsDummy},
};

} // namespace

void FinetuneAuto(Program& p) {
    MainWindow& w = p.f1;
    for (int n = 8; n < FineCount; ++n) {
        p.rnd.reseedFromTimer();
        if (inCentreCellGroup(n)) w.lblfine[58].setBackColor(FlagOn);
        const RndRule& rule = finetuneRule(n);
        if (rule.kind == RndKind::None) continue;
        if (w.lblfine[n].backColor() != FineMarkBack) continue;
        drawFine(p, n, rule);
        drawnSideEffects(p, n);
    }
    // each mark is read at its own test
    for (const MarkedFamily& f : FamilyOrder)
        if (w.label(f.label).backColor() == FamilyMarkBack) f.randomiser(p);
}

void Label3_Click(Program& p) {
    if (!p.Idle) {
        p.Idle = true;
        return;
    }
    FinetuneAuto(p);
    cmdStart_Click(p);
}

void wireFinetune(Program& p) {
    MainWindow& w = p.f1;
    if (!w.form.find("Label3")) w.form.add<Label>("Label3", -1, w.Frame5).setCaption("move");
    w.label("Label3").onClick = [&p] { Label3_Click(p); };
    p.procedures["FinetuneAuto"] = [](Program& q, const std::vector<int>&) { FinetuneAuto(q); };
    p.procedures["Label3_Click"] = [](Program& q, const std::vector<int>&) { Label3_Click(q); };
}

} // namespace cx
