#include "editing/editing.h"

#include "canvas/canvas.h"
#include "editing/ranges.h"
#include "engine/engine.h"
#include "platform/arith.h"
#include "presets/keys.h"

namespace cx {

namespace {

constexpr int NbOn8 = 58; // the centre-cell flag

// Parameters that act through the centre cell: each step of one of them
// switches the centre-cell flag on before anything else.
bool switchesCentreFirst(int n) {
    return (n >= 74 && n <= 81) || n == 83 || n == 90 || n == 101 || (n >= 177 && n <= 187);
}

// Parameters whose step also ticks chkOrxA.
bool ticksOrxA(int n) { return n == 32 || n == 83 || n == 90 || n == 101 || (n >= 177 && n <= 179); }

void centreFlagOn(Program& p) { p.f1.lblfine[NbOn8].setBackColor(FlagOn); }

// The pen swatch `index` becomes the drawing colour of the canvas window.
void selectPen(Program& p, int index) {
    MainWindow& w = p.f1;
    if (index == 164) w.chkXC->setValue(1);
    w.lblfine[index].setBackStyle(1);
    for (int k = 155; k <= 164; ++k)
        if (k != index) w.lblfine[k].setBackStyle(0);
    int32_t colour = p.DrawColour[index - 155];
    Surface& s = *canvasForm(p).surface();
    s.setFillColor(colour);
    s.setForeColor(colour);
}

// The canvas window's outer size for the canvas size mode; other values
// leave the window alone. Width and height are two assignments, each of
// which runs the window's resize handling when it changes the size.
void sizeCanvas(Program& p) {
    double w, h;
    switch (p.Fine[331]) {
    case 1: w = 5010; h = 3630; break;
    case 2: w = 7515; h = 5445; break;
    case 3: w = h = p.f1.form.height() - 800; break;
    default: return;
    }
    canvasForm(p).setWidth(w);
    canvasForm(p).setHeight(h);
}

// The MIDI instrument parameters 232..235 take the value of 236.
void copyMidiInstAll(Program& p) {
    for (int k = 232; k <= 235; ++k) setFineText(p, k, p.f1.lblfine[236].caption());
}

// The frame the three stepping handlers share: the centre-flag pre-step, the
// step with the extra work of single parameters, then the index becomes the
// current parameter and the focus goes to the Start button.
void stepHandler(Program& p, int16_t index, FineStep step) {
    MainWindow& w = p.f1;
    bool up = step == FineStep::Up;
    // the down steps leave the swatches 156..164 alone altogether
    if (!up && index >= 156 && index <= 164) return;
    if (switchesCentreFirst(index)) centreFlagOn(p);
    if (index >= 0 && index < FineCount && !isFlagParam(index)) {
        if (isSwatch(index)) {
            if (up) selectPen(p, index);
        } else {
            fineStep(p, index, step);
            if (ticksOrxA(index)) {
                w.chkOrxA->setValue(1);
                centreFlagOn(p);
            } else if (index == 210) {
                w.chkJunkOn->setValue(1);
            } else if (index == 236) {
                copyMidiInstAll(p);
            } else if (index == 331 && up) {
                sizeCanvas(p);
            }
        }
    }
    p.CurrentParam = index;
    p.setFocus(*w.cmdStart);
}

// Switches a flag label between on and off; any other colour stays.
void switchFlag(Label& l) {
    if (l.backColor() == FlagOn) l.setBackColor(FlagOff);
    else if (l.backColor() == FlagOff) l.setBackColor(FlagOn);
}

// Click rules of the two linked boxes that the steps tick, for as long as
// the rule families do not bind their own.
void orxALinkedRule(Program& p) {
    p.f1.lblfine[NbOn8].setBackColor(p.f1.chkOrxA->value() == 1 ? FlagOn : FlagOff);
}
void junkOnLinkedRule(Program& p) {
    if (p.f1.chkJunkOn->value() != 1) return;
    const std::string& c = p.f1.lblfine[210].caption();
    if (isNumeric(c) && readStrict(c) == 0) p.setFine(210, 1);
}

int16_t argIndex(const std::vector<int>& a, size_t i) { return i < a.size() ? toInt16(a[i]) : int16_t{0}; }

} // namespace

void lblFine_Click(Program& p, int16_t& index) { stepHandler(p, index, FineStep::Up); }

void lblFine_ClickEvent(Program& p, int16_t index) {
    // A press that blocked its click (a right press, or a left press that
    // took a mark off) has its click swallowed here, and only that one.
    if (p.FineClickBlocked) {
        p.FineClickBlocked = false;
        return;
    }
    lblFine_Click(p, index);
}

void lblFine_DblClick(Program& p, int16_t index) { stepHandler(p, index, FineStep::DoubleClick); }

void lblFineDummyDblClick(Program& p, int16_t index) { stepHandler(p, index, FineStep::Key); }

void lblFine_MouseDown(Program& p, int16_t index, int16_t button, int16_t shift, float x, float y) {
    (void)shift;
    (void)x;
    (void)y;
    MainWindow& w = p.f1;
    // A block left by an earlier press whose click never came (released
    // outside the label) must not swallow this press's click.
    p.FineClickBlocked = false;
    if (isSwatch(index)) return;
    if (index >= 50 && index <= 58) {
        switchFlag(w.lblfine[index]);
        Colour centre = w.lblfine[NbOn8].backColor();
        if (centre == FlagOff) w.chkOrxA->setValue(0);
        else if (centre == FlagOn) w.chkOrxA->setValue(1);
        return;
    }
    if (isFlagParam(index)) {
        switchFlag(w.lblfine[index]);
        return;
    }
    Label& l = w.lblfine[index];
    p.CurrentParam = index;
    if (button == LeftButton) {
        p.FineClickBlocked = l.backColor() == FineMarkBack;
        l.setBackColor(FineNormalBack);
        l.setForeColor(isRangeParam(index) ? RangeFore : FineNormalFore);
    } else if (button == RightButton) {
        p.FineClickBlocked = true;
        // range parameters never carry a mark: they keep the unmarked pair
        if (isRangeParam(index)) {
            l.setBackColor(FineNormalBack);
            l.setForeColor(RangeFore);
        } else {
            l.setBackColor(FineMarkBack);
            l.setForeColor(0x0);
        }
    }
}

namespace {

// The frame of both step keys. With the restart option off the key steps at
// once, also during a run. With it on the key is guarded: during a run it
// only stops the run; otherwise it steps and then starts a run.
template <class Step>
void speedKey(Program& p, Step step) {
    bool restart = p.SpeedKeysRestart;
    if (restart && !p.Idle) {
        p.Idle = true;
        return;
    }
    p.FineClickBlocked = false;
    step(toInt16(p.CurrentParam));
    if (restart) cmdStart_Click(p);
}

} // namespace

void SpeedMinus(Program& p) {
    speedKey(p, [&p](int16_t index) { lblFineDummyDblClick(p, index); });
}

void SpeedPlus(Program& p) {
    speedKey(p, [&p](int16_t index) { lblFine_Click(p, index); });
}

void wireEditing(Program& p) {
    MainWindow& w = p.f1;
    for (int n = 0; n < FineCount; ++n) {
        Label& l = w.lblfine[n];
        auto index = static_cast<int16_t>(n);
        l.onMouseDown = [&p, index](int button, int shift, double x, double y) {
            lblFine_MouseDown(p, index, static_cast<int16_t>(button), static_cast<int16_t>(shift),
                              static_cast<float>(x), static_cast<float>(y));
        };
        l.onClick = [&p, index] { lblFine_ClickEvent(p, index); };
        l.onDblClick = [&p, index] { lblFine_DblClick(p, index); };
    }
    // The rule families bind the real click rules after this; until then the
    // boxes that the steps tick keep their links.
    if (!w.chkOrxA->onClick) w.chkOrxA->onClick = [&p] { orxALinkedRule(p); };
    if (!w.chkJunkOn->onClick) w.chkJunkOn->onClick = [&p] { junkOnLinkedRule(p); };

    w.form.onKeyDown = [&p](int keyCode, int shift) { Form_KeyDown(p, keyCode, shift); };
    w.form.onKeyPress = [&p](int ascii) { Form_KeyPress(p, ascii); };

    p.procedures["lblFine_Click"] = [](Program& q, const std::vector<int>& a) {
        int16_t index = argIndex(a, 0);
        lblFine_Click(q, index);
    };
    p.procedures["lblFine_DblClick"] = [](Program& q, const std::vector<int>& a) { lblFine_DblClick(q, argIndex(a, 0)); };
    p.procedures["lblFineDummyDblClick"] = [](Program& q, const std::vector<int>& a) {
        lblFineDummyDblClick(q, argIndex(a, 0));
    };
    p.procedures["lblFine_MouseDown"] = [](Program& q, const std::vector<int>& a) {
        lblFine_MouseDown(q, argIndex(a, 0), argIndex(a, 1), argIndex(a, 2), a.size() > 3 ? static_cast<float>(a[3]) : 0.f,
                          a.size() > 4 ? static_cast<float>(a[4]) : 0.f);
    };
    p.procedures["SpeedMinus"] = [](Program& q, const std::vector<int>&) { SpeedMinus(q); };
    p.procedures["SpeedPlus"] = [](Program& q, const std::vector<int>&) { SpeedPlus(q); };
    p.procedures["Form_KeyDown"] = [](Program& q, const std::vector<int>& a) {
        Form_KeyDown(q, a.size() > 0 ? a[0] : 0, a.size() > 1 ? a[1] : 0);
    };
    p.procedures["Form_KeyPress"] = [](Program& q, const std::vector<int>& a) { Form_KeyPress(q, a.empty() ? 0 : a[0]); };
    p.variables["SpeedKeysRestart"] = [](Program& q) { return std::string(q.SpeedKeysRestart ? "True" : "False"); };
}

} // namespace cx
