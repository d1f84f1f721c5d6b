// What a screen refreshing at a steady pace shows of a window's paints: at
// each refresh the picture painted last before it. A refresh that shows
// another picture than the refresh before it is a frame on screen. Under a
// virtual X display nothing refreshes, so the desktop front counts the
// frames a screen would show by this clock, at the screen's refresh rate.
#pragma once
#include <cmath>
#include <cstdint>

namespace cx::qt {

class FrameTally {
public:
    // Counting starts at `at` (ms) with `shown` on screen; the first refresh
    // comes `interval` ms later.
    void start(double at, double interval, uint64_t shown) {
        *this = FrameTally();
        origin_ = at;
        interval_ = interval > 0 ? interval : 1000.0 / 60;
        painted_ = onScreen_ = shown;
    }
    // A paint of picture `revision` at `at` (ms, not before the last paint).
    void painted(double at, uint64_t revision) {
        refreshUpTo(at);
        if (revision == painted_) return;
        painted_ = revision;
        ++paints_;
    }
    // Counts the refreshes up to `at`; the figures below are those up to the
    // latest time given.
    void finish(double at) { refreshUpTo(at); }

    // Paints of a picture other than the one painted before.
    uint64_t paints() const { return paints_; }
    uint64_t refreshes() const { return static_cast<uint64_t>(refreshes_); }
    // Refreshes that showed a picture other than the refresh before.
    uint64_t frames() const { return frames_; }
    double interval() const { return interval_; }

private:
    // Every refresh at or before `at` shows what was painted before `at`;
    // only the first of them can show something new.
    void refreshUpTo(double at) {
        if (!(at > origin_)) return;
        const auto k = static_cast<int64_t>(std::floor((at - origin_) / interval_));
        if (k <= refreshes_) return;
        if (painted_ != onScreen_) {
            onScreen_ = painted_;
            ++frames_;
        }
        refreshes_ = k;
    }

    double origin_ = 0, interval_ = 1000.0 / 60;
    int64_t refreshes_ = 0;
    uint64_t painted_ = 0, onScreen_ = 0;
    uint64_t paints_ = 0, frames_ = 0;
};

} // namespace cx::qt
