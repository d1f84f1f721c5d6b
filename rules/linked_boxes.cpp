// Check boxes that carry a second setting with them, the two frame switches
// and the option toggles reached by keys.
#include <cstdlib>

#include "engine/engine.h"
#include "platform/arith.h"
#include "rules/rules.h"

namespace cx {

namespace {
// Background colours of Frame3 while chkSemiLoad is unticked and ticked.
constexpr Colour DrawFrameOff = 0xC0C000;
constexpr Colour DrawFrameOn = 0xFFFF;
} // namespace

void chkOrxA_Click(Program& p) {
    // Only a tick (value 1) gives FlagOn; an unticked or grey box gives FlagOff.
    p.f1.lblfine[58].setBackColor(p.f1.chkOrxA->value() == 1 ? FlagOn : FlagOff);
}

void chkJunkOn_Click(Program& p) {
    // Only a tick acts, and only while parameter 210's caption reads as zero; caption and
    // p.Fine[210] are both set so label and stored value agree.
    if (p.f1.chkJunkOn->value() != 1) return;
    Label& weight = p.f1.lblfine[210];
    if (readLenient(weight.caption()) != 0) return;
    weight.setCaption("1");
    p.Fine[210] = 1;
}

void chkNoDraw_Click(Program& p) {
    // chkNoDraw and chkSemiLoad exclude each other; unticking chkSemiLoad here changes its value,
    // so its own click rule then recolours Frame3 to the off colour.
    if (p.f1.chkNoDraw->value() == 1) p.f1.chkSemiLoad->setValue(0);
}

void chkSemiLoad_Click(Program& p) {
    MainWindow& w = p.f1;
    switch (w.chkSemiLoad->value()) {
    case 0:
        w.Frame3->setBackColor(DrawFrameOff);
        break;
    case 1:
        w.Frame3->setBackColor(DrawFrameOn);
        w.chkNoDraw->setValue(0);
        break;
    // A grey box (2) leaves the frame colour and chkNoDraw as they are.
    default:
        break;
    }
}

// Visibility is flipped on every click whatever the box now holds, so frame and box stay in step
// only if nothing else shows or hides the frame.
void Check1_Click(Program& p) { p.f1.Frame7->setVisible(!p.f1.Frame7->visible()); }

void Check2_Click(Program& p) { p.f1.Frame4->setVisible(!p.f1.Frame4->visible()); }

namespace {

// Gate, then turn the box over: 0 and 1 swap, grey (2) becomes ticked.
// Returns false when the call only stopped a run.
bool turnOver(Program& p, CheckBox& box) {
    // A running program is stopped instead and the box is left as it was; the callers then start
    // no run.
    if (!p.Idle) {
        p.Idle = true;
        return false;
    }
    box.setValue(static_cast<int16_t>(std::abs(box.value() - 1)));
    return true;
}

} // namespace

void WPDummy(Program& p) {
    if (turnOver(p, *p.f1.chkWP)) cmdStart_Click(p);
}

void W1PDummy(Program& p) {
    if (turnOver(p, *p.f1.chkW1P)) cmdStart_Click(p);
}

void W2PDummy(Program& p) {
    if (turnOver(p, *p.f1.chkW2P)) cmdStart_Click(p);
}

void OrxADummy(Program& p) {
    if (!turnOver(p, *p.f1.chkOrxA)) return;
    // Flag 58 follows the box's new value before the run starts.
    p.f1.lblfine[58].setBackColor(p.f1.chkOrxA->value() == 1 ? FlagOn : FlagOff);
    cmdStart_Click(p);
}

void CODummy(Program& p) {
    if (turnOver(p, *p.f1.chkCO)) cmdStart_Click(p);
}

// Turns the box over but never starts a run, so the result is ignored.
void SemiLoadDummy(Program& p) { turnOver(p, *p.f1.chkSemiLoad); }

void wireLinkedBoxes(Program& p) {
    MainWindow& w = p.f1;
    // Each handler captures p by reference, so the Program must outlive these boxes.
    w.chkOrxA->onClick = [&p] { chkOrxA_Click(p); };
    w.chkJunkOn->onClick = [&p] { chkJunkOn_Click(p); };
    w.chkNoDraw->onClick = [&p] { chkNoDraw_Click(p); };
    w.chkSemiLoad->onClick = [&p] { chkSemiLoad_Click(p); };
    w.Check1->onClick = [&p] { Check1_Click(p); };
    w.Check2->onClick = [&p] { Check2_Click(p); };

    for (auto [name, fn] : {std::pair{"Check1_Click", &Check1_Click}, {"Check2_Click", &Check2_Click},
                            {"WPDummy", &WPDummy}, {"W1PDummy", &W1PDummy}, {"W2PDummy", &W2PDummy},
                            {"OrxADummy", &OrxADummy}, {"CODummy", &CODummy}, {"SemiLoadDummy", &SemiLoadDummy}}) {
        // The pointer is copied into a plain variable so the lambda captures it by value; the
        // argument vector of a named call is ignored.
        auto f = fn;
        p.procedures[name] = [f](Program& q, const std::vector<int>&) { f(q); };
    }
}

} // namespace cx
