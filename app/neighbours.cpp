/*
 * Randomises and resets the custom neighbourhood. DSTDummy writes random offsets into the eighteen
 * offset captions, and ClChoice turns flags 50..58 on or off at random. Both are reached through
 * familyPress, which applies one mouse-button rule to each family label. The twin labels restore
 * the default offsets or switch all nine flags together. Every handler checks Idle first, so a
 * click during a run only ends it. wireNeighbours binds the labels and registers each routine by
 * name.
 */
#include "app/neighbours.h"

#include <cmath>
#include <functional>

#include "app/app.h"
#include "engine/engine.h"
#include "platform/arith.h"

namespace cx {

void ResetDST(Program& p) {
    // the eight surrounding cells from (1, 0) round, then the cell itself
    static const char* const defaults[18] = {"1",  "0",  "1", "1", "0", "1",  "-1", "1", "-1",
                                             "0",  "-1", "-1", "0", "-1", "1", "-1", "0", "0"};
    for (int i = 0; i < 18; ++i) p.f1.lblfine[DstOffsetParams[i]].setCaption(defaults[i]);
}

void DSTDummy(Program& p) {
    MainWindow& w = p.f1;
    int32_t a = toInt32(readLenient(w.lblfine[DstRangeParam].caption()));
    int plain = 0;
    for (int n : DstOffsetParams)
        if (w.lblfine[n].backColor() == FineNormalBack) ++plain;
    // All is true only when none of the eighteen shows anything but the normal back colour; then
    // every offset is redrawn, and otherwise only the labels with the mark colour are.
    bool all = plain == 18;
    // Span counts the 2a+1 values from -a to a. For a = 3, span is 7, and floor(7r - 3) runs from
    // -3 at r = 0 up to 3 as r nears 1.
    double span = static_cast<double>(wrapAdd(wrapMul(2, a), 1));
    for (int n : DstOffsetParams) {
        Label& l = w.lblfine[n];
        if (!all && l.backColor() != FineMarkBack) continue;
        // The generator is reseeded from the timer before every single draw.
        p.rnd.reseedFromTimer();
        double r = p.rnd.next();
        l.setCaption(numText(std::floor(span * r - a) + 0.0)); // + 0.0: never "-0"
    }
}

namespace {

void setFlag(Program& p, int n, bool on) { p.f1.lblfine[n].setBackColor(on ? FlagOn : FlagOff); }

// chkOrxA follows flag 58 (its own click rule then sets the flag it already has).
void orxAFromFlag(Program& p) {
    p.f1.chkOrxA->setValue(p.f1.lblfine[58].backColor() == FlagOn ? 1 : 0);
}

// The press rule of a family label: a run in progress only stops; a marked
// label only loses its mark; otherwise left randomises and starts a run,
// right marks, any other button starts a run with the settings unchanged.
void familyPress(Program& p, Label& l, int button, const std::function<void(Program&)>& worker) {
    if (!p.Idle) {
        p.Idle = true;
        return;
    }
    // A marked label only loses its mark; no worker runs and no run starts.
    if (l.backColor() == FamilyMarkBack) {
        l.setBackColor(FamilyNormalBack);
        return;
    }
    if (button == LeftButton) {
        worker(p);
        cmdStart_Click(p);
    } else if (button == RightButton) {
        l.setBackColor(FamilyMarkBack);
    } else {
        cmdStart_Click(p);
    }
}

} // namespace

void ClChoice(Program& p) {
    for (int n = 50; n <= 58; ++n) {
        p.rnd.reseedFromTimer();
        double r = p.rnd.next();
        // The flag is on when 2r truncates to 0, that is when r is below 0.5.
        setFlag(p, n, static_cast<int>(2 * r) == 0);
    }
    orxAFromFlag(p);
}

void lblDistance_MouseDown(Program& p, int button, int, double, double) {
    familyPress(p, p.f1.label("lblDistance"), button, DSTDummy);
}

void lblClChoice_MouseDown(Program& p, int button, int, double, double) {
    familyPress(p, p.f1.label("lblClChoice"), button, ClChoice);
}

void lblResetDistance_Click(Program& p) {
    if (!p.Idle) {
        p.Idle = true;
        return;
    }
    ResetDST(p);
}

void lblClReset_Click(Program& p) {
    if (!p.Idle) {
        p.Idle = true;
        return;
    }
    // The toggle starts from its stored state. If it was false, the first click turns all nine
    // flags off, and the next click turns them back on.
    p.ClChoiceAllOff = !p.ClChoiceAllOff;
    for (int n = 50; n <= 58; ++n) setFlag(p, n, !p.ClChoiceAllOff);
    orxAFromFlag(p);
    // Parameter 436 is set to 99 on every click, whichever way the flags went.
    p.setFine(HitValueModParam, 99);
}

void wireNeighbours(Program& p) {
    MainWindow& w = p.f1;
    w.label("lblDistance").onMouseDown = [&p](int b, int s, double x, double y) { lblDistance_MouseDown(p, b, s, x, y); };
    w.label("lblClChoice").onMouseDown = [&p](int b, int s, double x, double y) { lblClChoice_MouseDown(p, b, s, x, y); };
    w.label("lblResetDistance").onClick = [&p] { lblResetDistance_Click(p); };
    w.label("lblClReset").onClick = [&p] { lblClReset_Click(p); };

    p.procedures["DSTDummy"] = [](Program& q, const std::vector<int>&) { DSTDummy(q); };
    p.procedures["ClChoice"] = [](Program& q, const std::vector<int>&) { ClChoice(q); };
    p.procedures["lblResetDistance_Click"] = [](Program& q, const std::vector<int>&) { lblResetDistance_Click(q); };
    p.procedures["lblClReset_Click"] = [](Program& q, const std::vector<int>&) { lblClReset_Click(q); };
    // A by-name call may leave out its arguments: a missing button becomes LeftButton, a missing
    // shift becomes 0, and both coordinates are always 0.
    p.procedures["lblDistance_MouseDown"] = [](Program& q, const std::vector<int>& a) {
        lblDistance_MouseDown(q, a.size() > 0 ? a[0] : LeftButton, a.size() > 1 ? a[1] : 0, 0, 0);
    };
    p.procedures["lblClChoice_MouseDown"] = [](Program& q, const std::vector<int>& a) {
        lblClChoice_MouseDown(q, a.size() > 0 ? a[0] : LeftButton, a.size() > 1 ? a[1] : 0, 0, 0);
    };
    p.variables["ClChoiceAllOff"] = [](Program& q) { return std::string(q.ClChoiceAllOff ? "True" : "False"); };
}

} // namespace cx
