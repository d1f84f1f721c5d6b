// The 32-bit arithmetic of the rule phases (the pipeline, the writers and
// the tail): sums and products wrap, remainders follow the program's Mod.
#pragma once
#include <cstdint>

#include "platform/arith.h"

namespace cx::rules {

constexpr int32_t Billion = 1000000000;

// Mod 10^9, without the division where the value already lies within it
// (most values of a cell do).
inline int32_t modBillion(int32_t a) { return a > -Billion && a < Billion ? a : a % Billion; }

inline int32_t add(int32_t a, int32_t b) { return wrapAdd(a, b); }
inline int32_t add(int32_t a, int32_t b, int32_t c) { return wrapAdd(wrapAdd(a, b), c); }
inline int32_t add(int32_t a, int32_t b, int32_t c, int32_t d) { return wrapAdd(wrapAdd(a, b), wrapAdd(c, d)); }
inline int32_t sub(int32_t a, int32_t b) { return wrapSub(a, b); }
inline int32_t mul(int32_t a, int32_t b) { return wrapMul(a, b); }
// |v| Mod m: the absolute value of the most negative value stays negative.
inline int32_t absMod(int32_t v, int32_t m) { return imod(wrapAbs(v), m); }
// The residue of a rule value, 0..8 (-2 for the most negative value).
inline int32_t res9(int32_t v) { return imod(wrapAbs(v), 9); }
// A comparison term: a comparison that holds is -1, Xor the weight.
inline int32_t cmpTerm(bool holds, int32_t weight) { return (holds ? -1 : 0) ^ weight; }

} // namespace cx::rules
