// The program's random source: uniform draws in [0, 1). "Reseeding from the
// timer" mixes the timer value into the generator's state, so draws in a row
// never repeat even when the timer has not moved.
#pragma once
#include <cstdint>
#include <functional>

namespace cx {

class Random {
public:
    explicit Random(uint64_t seed = 0x9E3779B97F4A7C15ull);
    void seed(uint64_t s);
    // Mix the timer into the state.
    void reseedFromTimer();
    // A uniform draw in [0, 1), strictly below 1.
    double next();
    // The timer source (seconds since midnight, as a real number); replaced
    // by tests and the driver for deterministic runs.
    std::function<double()> timer;

private:
    uint64_t s_[4];
};

// Seconds since local midnight.
double systemTimer();

} // namespace cx
