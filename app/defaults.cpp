// The defaults command ("rese&t"): every fine parameter, flag, mark, rule
// box and option box back to its default. Start-up runs it too.
#include "app/app.h"
#include "canvas/canvas.h"
#include "presets/presets.h"
#include "rules/rules.h"

namespace cx {

namespace {

struct Span {
    int lo, hi;
    Span(int n) : lo(n), hi(n) {}
    Span(int a, int b) : lo(a), hi(b) {}
};

struct DefaultValue {
    int32_t value;
    std::vector<Span> params;
};

// The default numbers (caption and number alike), by value.
const std::vector<DefaultValue>& defaultValues() {
    static const std::vector<DefaultValue> table = {
        {0, {12, 13, 23, 63, 65, 66, {71, 73}, {82, 85}, 92, 93, {95, 97}, 99, {103, 114}, 116, 122, 123, 125,
             126, 128, 129, {133, 135}, 139, 140, 142, {148, 150}, 152, 165, 176, 177, 210, 220, 221, 230, 231, 233,
             236, 287, 290, 291, 294, 296, 299, 300, 305, 306, {310, 312}, 318, {320, 327}, 329, {333, 355},
             {360, 364}, {366, 370}, {372, 375}, {377, 380}, 382, 383, {386, 389}, {391, 393}, 412, 413, 416, 417}},
        {1, {8, 11, {14, 18}, 20, 24, {29, 32}, 60, 61, 64, 67, 68, {86, 90}, 94, 98, 100, 101, 115, 118, 119, 121,
             124, {144, 146}, {166, 171}, 178, 179, {189, 191}, 211, 212, 214, 216, 217, 219, 222, 223, 226, 227,
             229, {237, 272}, {283, 285}, 288, 289, 292, 293, 297, 298, 301, 302, 304, {307, 309}, 316, 319, 328,
             331, 358, 359, 371, 376, 381, 384}},
        {2, {132, 295, 317, 357, 385}},
        {4, {62}},
        {5, {69, 137, 138, 172}},
        {8, {117}},
        {9, {{25, 28}, 120}},
        {10, {437, 438}},
        {24, {232}},
        {32, {234, 235}},
        {36, {303}},
        {99, {22, 147, {173, 175}, 224, 225, 228, {273, 281}, 286, 436}},
        {1000, {365, 414, 415}},
        {10000000, {131}},
        {1000000000, {9, 10, 70, 91, 127, 130, 136, 141, 143, 151, 153, 154, 213, 215, 218, 282}},
    };
    return table;
}

void setFlags(Program& p, int lo, int hi, bool on) {
    for (int n = lo; n <= hi; ++n) p.f1.lblfine[n].setBackColor(on ? FlagOn : FlagOff);
}

void untickNine(const ControlArray<CheckBox>& boxes) {
    for (int i = 0; i <= 8; ++i) boxes[i].setValue(0);
}

void captionsZero(Program& p, int lo, int hi) {
    for (int n = lo; n <= hi; ++n) p.f1.lblfine[n].setCaption("0");
}

void normalLook(Program& p, int lo, int hi) {
    for (int n = lo; n <= hi; ++n) {
        Label& l = p.f1.lblfine[n];
        l.setBackColor(FineNormalBack);
        l.setForeColor(FineNormalFore);
    }
}

void rangeText(Program& p, std::initializer_list<int> params) {
    for (int n : params) p.f1.lblfine[n].setForeColor(RangeFore);
}

// The family labels whose marks the defaults remove (lblJunk, lblSin and
// lblXtra keep theirs).
constexpr const char* UnmarkedFamilies[] = {
    "lblSwitch",  "lblSimple1", "lblSimple",  "lblSpark",    "lblXtra2", "lblItemp2", "lblFreak",
    "lblWild",    "lblCell1",   "lblRandom",  "lblCell2",    "lblXrnd",  "lblSurvive", "lblBirth",
    "lblRebirth", "lblDeath",   "lblMixAuto", "lblDistance", "Label67",  "lblXXRnd", "lblClChoice",
};

} // namespace

void mnuReset_Click(Program& p) {
    MainWindow& w = p.f1;
    // 1..3: the Al/BM and BOTH flags
    setFlags(p, 418, 435, true);
    p.setFine(412, 0);
    setFlags(p, 394, 411, true);
    // 4
    for (auto* a : {&w.chkSwt, &w.chkSimple1, &w.chkSimple, &w.chkSpark, &w.chkItemp2}) untickNine(*a);
    // 5
    p.setFine(288, 1);
    p.setFine(191, 1);
    p.setFine(289, 1);
    // 6: the two lookup weight rows
    captionsZero(p, 192, 199);
    captionsZero(p, 201, 208);
    // 7
    untickNine(w.chkXtra);
    untickNine(w.chkSin);
    // 8
    for (int i = 0; i <= 35; ++i) p.RndWeightTab[i] = 0;
    // 9
    untickNine(w.chkCW);
    untickNine(w.chkCW1);
    // 10: the first gated call; during a run it only stops the run, and
    // everything after it acts because Idle is then True
    ResetOWeight(p);
    // 11: the first pen colour
    Surface& pen = *canvasForm(p).surface();
    pen.setFillColor(p.DrawColour[0]);
    pen.setForeColor(p.DrawColour[0]);
    // 12, 13: the mix tables at their defaults
    for (int i = 0; i <= 8; ++i) {
        p.SurviveMix[i] = 2;
        p.BirthMix[i] = 1;
        p.ReBirthMix[i] = 0;
        p.DeathMix[i] = 0;
    }
    w.label("lblMix").setBackStyle(0);
    // 14: the life rules
    for (int i = 0; i <= 8; ++i) {
        w.chkSurvival[i].setValue(0);
        w.chkBirth[i].setValue(0);
        w.chkDeath[i].setValue(0);
        w.chkReBirth[i].setValue(0);
    }
    // 15
    for (const char* name : UnmarkedFamilies) w.label(name).setBackColor(FamilyNormalBack);
    // 16
    for (auto* a : {&w.chkSpark, &w.chkItemp2, &w.chkFreak, &w.chkXtra2}) untickNine(*a);
    for (int i = 0; i <= 8; ++i) w.chkCell[i].setValue(0);
    for (int i = 27; i <= 35; ++i) w.chkCell[i].setValue(0);
    // 17
    ResetWeight(p);
    ResetDST(p);
    // 18: the option boxes, in this order (their click rules run)
    for (CheckBox* c : {w.chkMainH, w.chkFineS, w.chkSimpleD, w.chkSoft, w.chkOrxOn, w.chkWild, w.chkWW, w.chkMF,
                        w.chkSeed1, w.chkNT, w.chkCO, w.chkJunkOn, w.chkAl, w.chkBM, w.chkNoDraw, w.chkCVON,
                        w.chkOrxA, w.chkFrameReal, w.chkOrxx, w.ChkOrxD, w.chkMainOff, w.chkSemiLoad, w.chkStand,
                        w.chkXC, w.chkW2P, w.chkOrxC, w.chkWP, w.chkW1P, w.chkFast1, w.chkFast2, w.chkXoff,
                        w.chkWMore, w.chkOrxWWW, w.chkColMin})
        c->setValue(0);
    // 19: the random weight table is not in use
    w.label("Label17").setBackStyle(0);
    // 20..22
    ColourReset(p);
    w.chkOrigOr->setValue(0);
    p.SettingsFlag = 1;
    // 23
    for (int n = 8; n <= 18; ++n) p.setFine(n, 1);
    // 24: no fine mark survives; the range parameters keep cyan text
    normalLook(p, 59, 67);
    normalLook(p, 0, 49);
    normalLook(p, 68, 154);
    rangeText(p, {19, 49, 102});
    normalLook(p, 165, 393);
    normalLook(p, 412, 417);
    normalLook(p, 436, 438);
    rangeText(p, {188, 200, 209, 313, 314, 315, 390});
    // 25
    for (const DefaultValue& d : defaultValues())
        for (const Span& s : d.params)
            for (int n = s.lo; n <= s.hi; ++n) p.setFine(n, d.value);
    // 26: the semi-lattice numbers
    p.SemiStep1 = 25;
    p.SemiStep2 = 33;
    p.SemiStep3 = 19;
    p.SemiShift1 = 5;
    p.SemiShift2 = 2;
    p.SemiShift3 = 10;
    // 27: the eight surrounding neighbours on, the centre off
    setFlags(p, 50, 57, true);
    setFlags(p, 58, 58, false);
    // 28
    captionsZero(p, 74, 81);
    // 29: the first pen swatch shows as selected
    for (int n = 155; n <= 164; ++n) w.lblfine[n].setBackStyle(n == 155 ? 1 : 0);
    // 30: the zone reset label
    Label47_Click(p);
}

} // namespace cx
