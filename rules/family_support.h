// Small helpers shared by the rule-family files.
#pragma once
#include <cmath>
#include <initializer_list>

#include "program/program.h"
#include "rules/rules.h"

namespace cx::family {

// A uniform draw in [0, 1) taken right after reseeding from the timer.
inline double freshDraw(Program& p) {
    p.rnd.reseedFromTimer();
    return p.rnd.next();
}

// The gate of the guarded commands: a run in progress is only stopped.
// True when the command may act.
inline bool passGate(Program& p) {
    if (!p.Idle) {
        p.Idle = true;
        return false;
    }
    return true;
}

// SRnd over a list of indices, in order.
inline void srndList(Program& p, std::initializer_list<int32_t> list) {
    for (int32_t n : list) {
        int32_t i = n;
        SRnd(p, i);
    }
}

// The press rule of a family label: a run in progress only stops; a marked
// label only loses its mark; otherwise left randomises and starts a run,
// right marks, any other button starts a run with the settings unchanged.
void familyPress(Program& p, const char* label, int button, void (*randomiser)(Program&));

} // namespace cx::family
