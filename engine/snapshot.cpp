// The settings snapshot: everything of the main window that a run uses is
// read here, once per Start, so the cell scan never touches a control. The
// order of the steps decides what is already filled when a step fails.
#include <cstdlib>

#include "canvas/canvas.h"
#include "engine/engine.h"
#include "engine/run_state.h"
#include "files/settings.h"
#include "platform/arith.h"

namespace cx {

namespace {

// Entry k of a nine-entry rule table: `onValue` when the box counts as
// ticked, else `offValue`. Boxes count as ticked either when not 0 or only
// when exactly 1, family by family.
enum class Ticked { NotZero, IsOne };

template <class Tab>
int32_t fillRuleTable(Tab& t, const ControlArray<CheckBox>& boxes, int first, Ticked test, bool tickedShutsOut,
                      int32_t shut = 255) {
    int32_t counted = 0;
    for (int k = 0; k <= 8; ++k) {
        int16_t v = boxes[first + k].value();
        bool ticked = test == Ticked::NotZero ? v != 0 : v == 1;
        if (v != 0) ++counted;
        t[k] = ticked == tickedShutsOut ? shut : k;
    }
    return counted;
}

template <class Tab>
void fillCaptionTable(Tab& t, const MainWindow& w, int first) {
    for (int k = 0; k <= 7; ++k) t[k] = toInt32(readLenient(w.lblfine[first + k].caption()));
}

template <class Tab>
void fillFlagTable(Tab& t, const MainWindow& w, int first) {
    for (int k = 0; k <= 8; ++k) t[k] = w.lblfine[first + k].backColor() == FlagOn ? 1 : 0;
}

int32_t strictNonZero(const MainWindow& w, int first, int last) {
    int32_t n = 0;
    for (int i = first; i <= last; ++i)
        if (readStrict(w.lblfine[i].caption()) != 0) ++n;
    return n;
}

} // namespace

void TakeSnapshot(Program& p, RunState& rs) {
    const MainWindow& w = p.f1;
    Form& canvas = canvasForm(p);

    // 1. the canvas size
    rs.CanvasH = toInt32(canvas.scaleHeight());
    rs.CanvasW = toInt32(canvas.scaleWidth());
    // 2.
    rs.SemiLoadOn = w.chkSemiLoad->value();
    // 3. the caption rows
    fillCaptionTable(p.WeightTab, w, 0);
    fillCaptionTable(p.CCWeightTab, w, 192);
    fillCaptionTable(p.CWeightTab, w, 201);
    fillCaptionTable(p.CenterTab, w, 74);
    fillCaptionTable(p.DissTab, w, 180);
    // 4. the rule tables
    fillRuleTable(p.SinTab, w.chkSin, 0, Ticked::NotZero, true);
    fillRuleTable(p.XtraTab, w.chkXtra, 0, Ticked::NotZero, true);
    fillRuleTable(p.SimpleTab, w.chkSimple, 0, Ticked::NotZero, false);
    fillRuleTable(p.Simple1Tab, w.chkSimple1, 0, Ticked::NotZero, false);
    fillRuleTable(p.JunkTab, w.chkJunk, 0, Ticked::NotZero, true);
    fillRuleTable(p.CWTab, w.chkCW, 0, Ticked::NotZero, true);
    fillRuleTable(p.CW1Tab, w.chkCW1, 0, Ticked::NotZero, true);
    fillRuleTable(p.Xtra2Tab, w.chkXtra2, 0, Ticked::IsOne, false);
    fillRuleTable(p.SparkTab, w.chkSpark, 0, Ticked::IsOne, false);
    fillRuleTable(p.SwtTab, w.chkSwt, 0, Ticked::IsOne, false);
    fillRuleTable(p.Itemp2Tab, w.chkItemp2, 0, Ticked::IsOne, false);
    fillRuleTable(p.Cell2Tab, w.chkCell, 18, Ticked::IsOne, false);
    fillRuleTable(p.CellTab, w.chkCell, 0, Ticked::NotZero, true);
    rs.FreakCount = fillRuleTable(p.FreakTab, w.chkFreak, 0, Ticked::NotZero, false);
    int32_t life = fillRuleTable(p.SurvivalTab, w.chkSurvival, 0, Ticked::NotZero, false);
    life += fillRuleTable(p.BirthTab, w.chkBirth, 0, Ticked::NotZero, false);
    life += fillRuleTable(p.ReBirthTab, w.chkReBirth, 0, Ticked::NotZero, false);
    life += fillRuleTable(p.DeathTab, w.chkDeath, 0, Ticked::NotZero, false);
    rs.LifeRulesOn = life >= 1;
    // 5. the custom neighbourhood in pixels: pairs 0..7 round before the
    // scaling (and wrap), pair 8 rounds after it
    const int32_t zoom = p.Fine[295];
    for (int i = 0; i <= 15; ++i) p.DstOffset[i] = wrapMul(toInt32(readLenient(w.lblfine[33 + i].caption())), zoom);
    p.DstOffset[16] = toInt32(readLenient(w.lblfine[59].caption()) * zoom);
    p.DstOffset[17] = toInt32(readLenient(w.lblfine[330].caption()) * zoom);
    // 6. the flag rows
    fillFlagTable(p.NbGreen, w, 50);
    fillFlagTable(p.BothCountGreen, w, 394);
    fillFlagTable(p.BothSumGreen, w, 403);
    fillFlagTable(p.AlGreen, w, 418);
    fillFlagTable(p.BMGreen, w, 427);
    // 7.
    fillRuleTable(p.Cell3Tab, w.chkCell, 27, Ticked::NotZero, false, -100000);
    // 8. box run values
    rs.chkWW = w.chkWW->value();
    rs.chkNT = w.chkNT->value();
    rs.chkCVON = w.chkCVON->value();
    rs.chkCO = w.chkCO->value();
    rs.chkMainOff = w.chkMainOff->value();
    rs.chkOrxA = w.chkOrxA->value();
    rs.ChkOrxD = w.ChkOrxD->value();
    rs.chkJunkOn = w.chkJunkOn->value();
    rs.ScoreMixOn = std::abs(w.chkOrxOn->value() - 1);
    {
        // the marker of drawn random weights (transparent when it is absent)
        Control* c = w.form.find("Label17");
        rs.Label17Style = c && c->kind() == Kind::Label ? static_cast<Label*>(c)->backStyle() : 0;
    }
    rs.chkOrxC = w.chkOrxC->value();
    p.ColMinOff = std::abs(w.chkColMin->value() - 1);
    rs.chkWMore = w.chkWMore->value();
    // 9. counts by the strict reading (a caption that is no number fails here)
    rs.CWWeightCount = strictNonZero(w, 192, 199);
    rs.CWWeightCount += strictNonZero(w, 201, 208);
    rs.WeightTabEmpty = strictNonZero(w, 0, 7) == 0 ? 1 : 0;
    // 10.
    rs.chkWild = w.chkWild->value();
    rs.chkFrameReal = w.chkFrameReal->value();
    // 11. the slack of the last sampled column and row
    rs.ColSlack = imod(idiv(rs.CanvasW, p.Fine[308]), p.Fine[295]);
    rs.RowSlack = imod(idiv(rs.CanvasH, p.Fine[309]), p.Fine[295]);
    rs.AndMixOn = 0;
    for (int n = 320; n <= 326; ++n)
        if (p.Fine[n] != 0) rs.AndMixOn = 1;
    // 12.
    rs.chkMainH = w.chkMainH->value();
    rs.chkSimpleD = w.chkSimpleD->value();
    rs.chkFineS = w.chkFineS->value();
    rs.chkOrxx = w.chkOrxx->value();
    rs.chkXC = w.chkXC->value();
    rs.chkW2P = w.chkW2P->value();
    rs.chkW1P = w.chkW1P->value();
    rs.chkWP = w.chkWP->value();
    rs.chkStand = w.chkStand->value();
    // 13. the dialog's save buttons lose any "Saved" feedback
    dialogForm(p);
    p.f3.Command1->setCaption("Save As");
    p.f3.Command3->setCaption("Save");
    p.f3.Command4->setCaption("Save Pict");
    // 14.
    rs.chkFast1 = w.chkFast1->value();
    rs.chkFast2 = w.chkFast2->value();
    rs.chkAl = w.chkAl->value();
    rs.chkBM = w.chkBM->value();
    rs.chkNoDraw = w.chkNoDraw->value();
}

} // namespace cx
