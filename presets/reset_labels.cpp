// The reset labels of the main window: each returns one group of settings to
// fixed values, mostly through presets; "RES" of Frame5 resets nearly the
// whole rule set at once. None of them starts a run.
#include <initializer_list>

#include "canvas/canvas.h"
#include "presets/presets.h"
#include "rules/family_workers.h"
#include "rules/rules.h"

namespace cx {

namespace {

// The guard of most reset labels: during a run it only stops the run.
bool stopIfRunning(Program& p) {
    // Returns true only when a run was going, after setting Idle. A caller that gets false goes on
    // with Idle already true, so the stop inside lblClear_Click has nothing left to stop.
    if (p.Idle) return false;
    p.Idle = true;
    return true;
}

// Applies the presets in list order through lblClear_Click, so when two presets write the same
// parameter the later one wins; indices without a preset write nothing.
void presets(Program& p, std::initializer_list<int16_t> list) {
    for (int16_t k : list) {
        int16_t index = k;
        lblClear_Click(p, index);
    }
}

// Both ends are included: setRange(p, 237, 272, 0) writes 36 parameters.
void setRange(Program& p, int first, int last, int32_t v) {
    for (int n = first; n <= last; ++n) p.setFine(n, v);
}

// Only the flag colour of lblfine labels first..last changes; no parameter value is written.
void flagsOn(Program& p, int first, int last) {
    for (int n = first; n <= last; ++n) p.f1.lblfine[n].setBackColor(FlagOn);
}

void untick(ControlArray<CheckBox>& boxes, int first = 0, int last = 8) {
    for (int i = first; i <= last; ++i) boxes[i].setValue(0);
}

void untick(std::initializer_list<CheckBox*> boxes) {
    for (CheckBox* c : boxes) c->setValue(0);
}

// The six writes of the Xtra step.
void xtraStep(Program& p) {
    // Shared by Label90, Label94 and lblDDDD, so all three write the same values to these six
    // parameters.
    p.setFine(92, 0);
    p.setFine(24, 1);
    p.setFine(20, 1);
    p.setFine(146, 1);
    p.setFine(115, 1);
    p.setFine(172, 5);
}

} // namespace

// Resets nearly the whole rule set: direct writes, flag colours and checkbox clears come first,
// then the long preset lists, then two Orx boxes. Several direct writes repeat a preset, for
// example 290 := 0 is preset 88.
void Label90_Click(Program& p) {
    if (stopIfRunning(p)) return;
    MainWindow& w = p.f1;
    p.setFine(436, 99);
    p.setFine(437, 10);
    p.setFine(438, 10);
    flagsOn(p, 418, 435);
    p.setFine(412, 0);
    flagsOn(p, 394, 411);
    p.setFine(358, 1);
    p.setFine(357, 2);
    p.setFine(359, 1);
    untick(w.chkSwt);
    untick(w.chkSimple1);
    untick(w.chkSimple);
    untick(w.chkCell, 0, 8);
    untick(w.chkSpark);
    untick(w.chkItemp2);
    untick(w.chkCW);
    untick(w.chkCW1);
    untick(w.chkXtra);
    untick(w.chkSin);
    untick({w.chkFrameReal, w.chkSimpleD});
    ResetOWeight(p);
    untick({w.chkOrxOn, w.chkOrxWWW, w.chkStand, w.chkFineS, w.chkFast1, w.chkFast2, w.chkAl, w.chkBM});
    p.setFine(290, 0);
    xtraStep(p);
    untick(w.chkCell, 27, 35);
    untick(w.chkFreak);
    untick(w.chkXtra2);
    untick({w.chkCO, w.chkWMore, w.chkMainOff});
    // 334..347 takes in the ranges that Label78 (334..339) and Label111 (340..345) reset.
    setRange(p, 334, 347, 0);
    p.setFine(349, 0);
    p.setFine(352, 0);
    p.setFine(353, 0);
    // Presets 237..242 write 0 to 379, 378, 386 and 387, then set 385 := 2 and 384 := 1.
    presets(p, {237, 238, 239, 240, 241, 242});
    p.setFine(416, 0);
    p.setFine(417, 0);
    // Order matters only where two presets touch one parameter. Here preset 178 writes 365 := 1000
    // and preset 31 later writes 307 := 1 and 365 := 1000 again, so the result is the same either
    // way.
    presets(p, {249, 250, 201, 194, 226, 227, 228, 231, 132, 233, 234, 222, 221, 178, 218, 215, 216, 208, 207, 31,
                29,  32,  65,  103, 145, 140, 141, 142, 143, 144, 136, 74,  114, 135, 129, 122, 101, 126, 116, 115,
                104, 98,  77,  61,  21,  100, 94,  96,  97,  25,  92,  91,  83,  84,  85,  86,  81,  82,  78,  79,
                59,  16,  28,  14,  76,  72,  109, 105, 70,  66,  60,  24,  17,  73,  8,   10,  11,  12,  13,  69,
                87,  125, 0,   1,   2,   3,   7,   71,  44,  45,  51,  52,  53,  80,  123, 107, 113, 47});
    untick({w.chkOrxC, w.chkOrxx});
}

void Label102_Click(Program& p) {
    if (stopIfRunning(p)) return;
    setRange(p, 237, 272, 0);
    setRange(p, 273, 281, 99);
}

void Label107_Click(Program& p) {
    if (stopIfRunning(p)) return;
    presets(p, {1, 125, 134});
}

void Label108_Click(Program& p) {
    if (stopIfRunning(p)) return;
    presets(p, {105, 109, 72, 76});
    // Presets 105, 109, 72 and 76 write 126, 131, 91 and 89; none of them clears the chkSin array,
    // so it is unticked here.
    untick(p.f1.chkSin);
}

void Label111_Click(Program& p) {
    if (stopIfRunning(p)) return;
    setRange(p, 340, 345, 0);
}

void Label12_Click(Program& p) {
    if (stopIfRunning(p)) return;
    presets(p, {241, 242});
}

void Label121_Click(Program& p) {
    if (stopIfRunning(p)) return;
    untick(p.f1.chkCell, 27, 35);
    untick(p.f1.chkXtra2);
    presets(p, {89, 99});
}

void Label14_Click(Program& p) {
    if (stopIfRunning(p)) return;
    presets(p, {116, 115});
}

void Label2_Click(Program& p) {
    if (stopIfRunning(p)) return;
    presets(p, {122, 123, 125, 145});
    untick({p.f1.chkFrameReal});
}

void Label21_Click(Program& p) {
    if (stopIfRunning(p)) return;
    untick(p.f1.chkCell, 0, 8);
    presets(p, {29, 103, 65, 32, 45, 66, 36, 60});
    untick({p.f1.chkMainH});
}

void Label28_Click(Program& p) {
    if (stopIfRunning(p)) return;
    presets(p, {94, 96, 97});
}

void Label33_Click(Program& p) {
    if (stopIfRunning(p)) return;
    presets(p, {238, 239, 240, 227});
}

void Label35_Click(Program& p) {
    if (stopIfRunning(p)) return;
    presets(p, {102, 83, 84, 85, 86, 92, 91, 94, 96, 97, 78, 81, 79, 24, 44, 66, 54, 82, 57, 65, 15, 222});
    untick({p.f1.chkOrxOn});
}

void Label39_Click(Program& p) {
    if (stopIfRunning(p)) return;
    presets(p, {141, 142, 143, 144});
}

void Label45_Click(Program& p) {
    if (stopIfRunning(p)) return;
    // Unlike Label102, which writes 0 to 237..272, this label writes 1 there. It also gives
    // 282..287 fixed values: 283..285 := 1, 282 := 1000000000, 286 := 99 and 287 := 0.
    setRange(p, 237, 272, 1);
    setRange(p, 273, 281, 99);
    setRange(p, 283, 285, 1);
    p.setFine(282, 1000000000);
    p.setFine(286, 99);
    p.setFine(287, 0);
    presets(p, {225, 18, 201, 54});
    untick({p.f1.chkJunkOn});
    untick(p.f1.chkJunk);
}

void Label49_Click(Program& p) {
    // No run guard: it acts during a run too. Fill and fore colour take the surface's back colour,
    // so later drawing paints in that colour. lblfine 155..164 are set to back style 0.
    Surface& s = *canvasForm(p).surface();
    s.setFillColor(s.backColor());
    s.setForeColor(s.backColor());
    for (int n = 155; n <= 164; ++n) p.f1.lblfine[n].setBackStyle(0);
}

void Label5_Click(Program& p) {
    // no test of its own: the presets stop a run and still apply
    presets(p, {234, 238, 239, 240, 227, 228, 231, 237});
}

void Label52_Click(Program& p) {
    if (stopIfRunning(p)) return;
    presets(p, {16, 51, 28, 59});
}

void Label57_Click(Program& p) {
    if (stopIfRunning(p)) return;
    p.setFine(309, 1);
    p.setFine(308, 1);
}

// No run guard: during a run it writes without stopping the run. It lights flags 418..435 and
// writes 437 and 438 := 10, as Label90 also does.
void Label73_Click(Program& p) {
    flagsOn(p, 418, 435);
    untick({p.f1.chkAl, p.f1.chkBM});
    p.setFine(437, 10);
    p.setFine(438, 10);
}

void Label78_Click(Program& p) {
    if (stopIfRunning(p)) return;
    setRange(p, 334, 339, 0);
}

// Also unguarded. 412 := 0 and flags 394..411 match Label90, and the four writes 414..417 are
// those of presets 249..252.
void Label8_Click(Program& p) {
    p.setFine(412, 0);
    flagsOn(p, 394, 411);
    p.setFine(414, 1000);
    p.setFine(415, 1000);
    p.setFine(416, 0);
    p.setFine(417, 0);
}

void Label84_Click(Program& p) {
    if (stopIfRunning(p)) return;
    MainWindow& w = p.f1;
    // The four rule arrays are cleared in one loop, as presets 39..42 would each do for one array.
    // Preset 50 then sets 25..28 and 120 := 9, and MixReset runs last.
    for (int i = 0; i <= 8; ++i) {
        w.chkDeath[i].setValue(0);
        w.chkReBirth[i].setValue(0);
        w.chkBirth[i].setValue(0);
        w.chkSurvival[i].setValue(0);
    }
    presets(p, {50, 15, 82, 113, 235, 229, 230, 236, 245});
    MixReset(p);
}

void Label85_Click(Program& p) {
    if (stopIfRunning(p)) return;
    untick(p.f1.chkFreak);
    untick({p.f1.chkCO});
    presets(p, {208, 47});
}

void Label94_Click(Program& p) {
    if (stopIfRunning(p)) return;
    xtraStep(p);
}

// Unguarded like Label73 and Label8; 316 := 1 and 317 := 2 equal presets 132 and 133.
void lblColR_Click(Program& p) {
    p.setFine(132, 2);
    p.setFine(288, 1);
    p.setFine(297, 1);
    p.setFine(298, 1);
    p.setFine(316, 1);
    p.setFine(317, 2);
    untick({p.f1.chkColMin, p.f1.chkMF});
}

void lblDDDD_Click(Program& p) {
    if (stopIfRunning(p)) return;
    xtraStep(p);
    // Same as Label94, plus clearing the chkXtra array.
    untick(p.f1.chkXtra);
}

void lblFast_Click(Program& p) {
    if (stopIfRunning(p)) return;
    presets(p, {232, 233, 30, 178, 194});
    untick({p.f1.chkFast1, p.f1.chkFast2});
}

void lblMidii_Click(Program& p) {
    if (stopIfRunning(p)) return;
    p.setFine(232, 24);
    p.setFine(233, 0);
    p.setFine(234, 32);
    p.setFine(235, 32);
    p.setFine(62, 4);
}

void lblxxyy_Click(Program& p) {
    if (stopIfRunning(p)) return;
    presets(p, {52, 53, 10, 11});
}

namespace {

// One reset label: its form name, the caption it gets only when wireResetLabels creates it, the
// frame member it is created in, and its click handler.
struct ResetLabel {
    const char* name;
    const char* caption;
    Frame* MainWindow::*frame;
    void (*click)(Program&);
};

// Each entry binds onClick and a procedure keyed by its name, so a repeated name would leave only
// the last entry's handler.
const ResetLabel ResetLabels[] = {
    {"Label90", "RES", &MainWindow::Frame5, Label90_Click},
    {"Label102", "JUNK", &MainWindow::Frame14, Label102_Click},
    {"Label107", "ON", &MainWindow::Frame6, Label107_Click},
    {"Label108", "SIN", &MainWindow::Frame5, Label108_Click},
    {"Label111", "shift", &MainWindow::Frame6, Label111_Click},
    {"Label12", "SPARSE", &MainWindow::Frame6, Label12_Click},
    {"Label121", "MIX", &MainWindow::Frame6, Label121_Click},
    {"Label14", "fine", &MainWindow::Frame5, Label14_Click},
    {"Label2", " FRAME", &MainWindow::Frame10, Label2_Click},
    {"Label21", "RES", &MainWindow::Frame6, Label21_Click},
    {"Label28", "Label28", &MainWindow::Frame6, Label28_Click},
    {"Label33", "", &MainWindow::Frame5, Label33_Click},
    {"Label35", "123", &MainWindow::Frame5, Label35_Click},
    {"Label39", ";", &MainWindow::Frame5, Label39_Click},
    {"Label45", "del", &MainWindow::Frame14, Label45_Click},
    {"Label49", "", &MainWindow::Frame3, Label49_Click},
    {"Label5", "SHIFT", &MainWindow::Frame4, Label5_Click},
    {"Label52", "R E S", &MainWindow::Frame5, Label52_Click},
    {"Label57", " SIZE  SIZE", &MainWindow::Frame2, Label57_Click},
    {"Label73", "  ON", &MainWindow::Frame5, Label73_Click},
    {"Label78", "shift", &MainWindow::Frame6, Label78_Click},
    {"Label8", "B O T H", &MainWindow::Frame5, Label8_Click},
    {"Label84", "RES", &MainWindow::Frame1, Label84_Click},
    {"Label85", "REALTIME", &MainWindow::Frame6, Label85_Click},
    {"Label94", "/", &MainWindow::Frame5, Label94_Click},
    {"lblColR", "MORPH", &MainWindow::Frame12, lblColR_Click},
    {"lblDDDD", " Xtra", &MainWindow::Frame5, lblDDDD_Click},
    {"lblFast", "FAST", &MainWindow::Frame6, lblFast_Click},
    {"lblMidii", "midi", &MainWindow::Frame2, lblMidii_Click},
    {"lblxxyy", "+", &MainWindow::Frame5, lblxxyy_Click},
};

} // namespace

void wireResetLabels(Program& p) {
    MainWindow& w = p.f1;
    for (const ResetLabel& r : ResetLabels) {
        // A label already on the form keeps its caption and frame; only a missing one is added,
        // with index -1, inside the entry's frame.
        if (!w.form.find(r.name)) w.form.add<Label>(r.name, -1, w.*r.frame).setCaption(r.caption);
        auto click = r.click;
        w.label(r.name).onClick = [&p, click] { click(p); };
        // The procedure form ignores its arguments and acts on the Program it is given, for
        // example "Label90_Click".
        p.procedures[std::string(r.name) + "_Click"] = [click](Program& q, const std::vector<int>&) { click(q); };
    }
    // the eraser swatch is a small black square
    w.label("Label49").setBackColor(0x0);
}

} // namespace cx
