// The countdown of a timer control, kept by whoever makes the timer tick:
// the Qt front on the real clock, the scenario driver on its simulated one.
// The next tick falls due at the last tick (or the moment the timer was
// enabled) plus the interval in force. A write of the interval moves the
// next tick but never restarts the count, so a run that writes the
// interval every generation still gets its ticks however fast it goes.
#pragma once
#include <optional>

#include "platform/controls.h"

namespace cx {

class Countdown {
public:
    // Follows a change of the timer's enabled state or interval made at
    // time now (milliseconds): enabling starts the count.
    void follow(const Timer& t, double now) {
        const bool on = t.timerEnabled();
        if (on && !on_) since_ = now;
        on_ = on;
    }
    // The timer ticked at time now: the next count starts there.
    void ticked(double now) { since_ = now; }
    // When the next tick falls due; none while the timer is disabled or its
    // interval is 0 (such a timer does not tick).
    std::optional<double> due(const Timer& t) const {
        if (!t.timerEnabled() || t.interval() <= 0) return std::nullopt;
        return since_ + t.interval();
    }

private:
    bool on_ = false;
    double since_ = 0;
};

} // namespace cx
