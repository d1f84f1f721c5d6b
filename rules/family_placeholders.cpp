// Interim family workers. They do what "move" and the weight-group commands
// rely on of each family's randomiser; the families themselves (their labels,
// twins and other commands) are not built yet, and their build takes these
// workers over, replacing this file.
#include <cmath>

#include "platform/arith.h"
#include "rules/family_workers.h"
#include "rules/rules.h"

namespace cx {

namespace {

// A draw taken right after reseeding from the timer.
double freshDraw(Program& p) {
    // Every draw reseeds from the timer first, so each value depends on the timer at the moment of
    // that draw.
    p.rnd.reseedFromTimer();
    return p.rnd.next();
}

// Boxes first..last of an array, in index order: ticked when Int(3u) = 1.
void fillOneInThree(Program& p, ControlArray<CheckBox>& boxes, int first, int last) {
    // floor(3u) is 0, 1 or 2, each with probability 1/3, so a box is ticked with probability 1/3.
    // For example, u = 0.4 gives 1 (ticked) and u = 0.7 gives 2 (unticked).
    for (int i = first; i <= last; ++i) boxes[i].setValue(std::floor(3 * freshDraw(p)) == 1 ? 1 : 0);
}

// A weight row first..last (captions only) within -a..a, a from the caption
// of rangeParam: the marked labels, or all of them when none is marked.
void randomRow(Program& p, int first, int last, int rangeParam) {
    MainWindow& w = p.f1;
    // Counts the labels still in normal colour; the whole row is redrawn only when every label in
    // it is in normal colour.
    int plain = 0;
    for (int n = first; n <= last; ++n)
        if (w.lblfine[n].backColor() == FineNormalBack) ++plain;
    const bool all = plain == last - first + 1;
    const int32_t a = toInt32(readLenient(w.lblfine[rangeParam].caption()));
    // 2a+1 is the number of integers in -a..a, computed with wrapping arithmetic.
    const int32_t span = wrapAdd(wrapMul(2, a), 1);
    for (int n = first; n <= last; ++n) {
        Label& l = w.lblfine[n];
        if (!all && l.backColor() != FineMarkBack) continue;
        // floor((2a+1)u - a) spans -a..a. With a = 5: u = 0 gives -5, u = 0.5 gives floor(0.5) =
        // 0, and u = 0.99 gives floor(5.89) = 5.
        l.setCaption(numText(toInt32(std::floor(span * freshDraw(p) - a))));
    }
}

void srndList(Program& p, std::initializer_list<int32_t> list) {
    for (int32_t n : list) {
        // Each index goes to SRnd through a local copy, in list order.
        int32_t i = n;
        SRnd(p, i);
    }
}

} // namespace

// The row starts at chkSoft's value, so with the box ticked (1), label 0 is left alone.
void RandomDummy(Program& p) { randomRow(p, p.f1.chkSoft->value(), 7, 19); }
void ORandomDummyA(Program& p) { randomRow(p, 74, 81, 102); }
void ORandomDummyB(Program& p) { randomRow(p, 180, 187, 188); }
void CCWeightDummy(Program& p) { randomRow(p, 192, 199, 200); }
void CWeightDummy(Program& p) { randomRow(p, 201, 208, 209); }

void ORandomDummy(Program& p) {
    MainWindow& w = p.f1;
    ORandomDummyA(p);
    ORandomDummyB(p);
    // The order is fixed: both O rows are drawn first, then these six parameters, then chkNT.
    srndList(p, {90, 101, 83, 177, 178, 179});
    // floor(2u) is 0 or 1, so chkNT ends up ticked or unticked with equal chance.
    w.chkNT->setValue(static_cast<int16_t>(std::floor(2 * freshDraw(p))));
    w.lblfine[58].setBackColor(FlagOn);
    w.chkOrxA->setValue(1);
}

void CWDummy(Program& p) { fillOneInThree(p, p.f1.chkCW, 1, 8); }
void CW1Dummy(Program& p) { fillOneInThree(p, p.f1.chkCW1, 1, 8); }

void lblCellDummy1(Program& p) {
    fillOneInThree(p, p.f1.chkCell, 18, 26);
    // Box 18 is drawn like the others and then always cleared, so only 19..26 can end ticked.
    p.f1.chkCell[18].setValue(0);
}

void lblCellDummy2(Program& p) {
    p.f1.chkMainOff->setValue(0);
    fillOneInThree(p, p.f1.chkCell, 0, 8);
    // The same pattern applies here: box 0 is always cleared after the fill.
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

void Mix(Program& p) {
    // The bound a is read from the caption of lblfine[390] on every call.
    const int32_t a = toInt32(readLenient(p.f1.lblfine[390].caption()));
    for (int i = 0; i <= 8; ++i)
        for (auto* table : {&p.SurviveMix, &p.BirthMix, &p.ReBirthMix, &p.DeathMix})
            (*table)[i] = toInt32(std::floor(a * freshDraw(p)));
    p.f1.label("lblMix").setBackStyle(1);
}

void JunkParamsDummy(Program& p) {
    // Covers 237 through 281 inclusive, which is 45 draws, each in index order.
    for (int32_t n = 237; n <= 281; ++n) {
        int32_t i = n;
        SRnd(p, i);
    }
    srndList(p, {283, 284, 285});
    p.f1.chkJunkOn->setValue(1);
}

void wireFamilyWorkers(Program& p) {
    using Worker = void (*)(Program&);
    // These workers are registered as procedures under their function names, and arguments are
    // ignored.
    static const std::pair<const char*, Worker> workers[] = {
        {"RandomDummy", RandomDummy},       {"ORandomDummyA", ORandomDummyA}, {"ORandomDummyB", ORandomDummyB},
        {"CCWeightDummy", CCWeightDummy},   {"CWeightDummy", CWeightDummy},   {"ORandomDummy", ORandomDummy},
        {"CWDummy", CWDummy},               {"CW1Dummy", CW1Dummy},           {"lblCellDummy1", lblCellDummy1},
        {"lblCellDummy2", lblCellDummy2},   {"WildDummy1", WildDummy1},       {"SurviveDummy", SurviveDummy},
        {"BirthDummy", BirthDummy},         {"ReBirthDummy", ReBirthDummy},   {"DeathDummy", DeathDummy},
        {"LblFreakDummy", LblFreakDummy},   {"lblXtra2Dummy", lblXtra2Dummy}, {"lblSparkDummy", lblSparkDummy},
        {"lblItemp2Dummy", lblItemp2Dummy}, {"lblJunkDummy", lblJunkDummy},   {"lblSinDummy", lblSinDummy},
        {"lblXtraDummy", lblXtraDummy},     {"SimpleDummy", SimpleDummy},     {"Simple1Dummy", Simple1Dummy},
        {"SwtDummy", SwtDummy},             {"Mix", Mix},                     {"JunkParamsDummy", JunkParamsDummy},
    };
    for (auto [name, fn] : workers) {
        Worker f = fn;
        p.procedures[name] = [f](Program& q, const std::vector<int>&) { f(q); };
    }
}

} // namespace cx
