/*
 * Produces uniform doubles in [0, 1) from four 64-bit state words. seed spreads one value over all
 * four through a mixing step, next() advances them and scales the output, and reseedFromTimer
 * folds the timer's bits into the first two words.
 */
#include "platform/random.h"

#include <chrono>
#include <cstring>
#include <ctime>

namespace cx {

namespace {
uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
} // namespace

Random::Random(uint64_t s) : timer(systemTimer) { seed(s); }

void Random::seed(uint64_t s) {
    for (auto& v : s_) v = splitmix(s);
}

void Random::reseedFromTimer() {
    double t = timer ? timer() : 0.0;
    uint64_t bits;
    std::memcpy(&bits, &t, sizeof bits);
    // Mixing in s_[0] changes the state even when the timer has not moved.
    uint64_t x = bits ^ s_[0];
    s_[0] ^= splitmix(x);
    s_[1] ^= splitmix(x);
    // An all-zero state stays zero under next() and would give only 0.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

double Random::next() {
    // xoshiro256**
    uint64_t result = rotl(s_[1] * 5, 7) * 9;
    uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    // The top 53 bits are scaled by 2^-53, so a draw is at most (2^53-1)/2^53, below 1.
    return static_cast<double>(result >> 11) * 0x1.0p-53; // < 1
}

double systemTimer() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t tt = system_clock::to_time_t(now);
    std::tm lt{};
    localtime_r(&tt, &lt);
    double secs = lt.tm_hour * 3600.0 + lt.tm_min * 60.0 + lt.tm_sec;
    auto frac = duration_cast<microseconds>(now.time_since_epoch()).count() % 1000000;
    return secs + frac / 1e6;
}

} // namespace cx
