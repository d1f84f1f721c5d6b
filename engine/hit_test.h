// The hit test of the neighbour iteration, in one place: its plain form and
// the forms the plan takes, with the range they rest on written once.
//
// A neighbour whose byte is b hits where
//   |((b And OrxVal17) Xor x) + offset + b Mod HitValueMod| Mod NbTestMod
// is OrxVal68 Xor 1 (x: chkOrxC times OrxVal17; offset: NbTestOffset;
// NbTestMod: HitMod plus the cell's lowest bit). The part that changes with
// the neighbour, ((b And OrxVal17) Xor x) + b Mod HitValueMod, is the
// "moving" sum; the plain form is remainder(moving(...), offset, d).
//
// The forms written from it:
// - counted (NbHash::countHits, the plan's HitsCounted): where no test can
//   raise, all the tests of a cell run before its first hash; where x and
//   the offset are not negative and far enough below the largest value
//   (unsignedSums), the sum is taken unsigned, without the absolute value;
// - by table (the lean form's LeanHitTable): where x is 0 and the offset
//   and the target hold still, hitTable[moving] for every moving sum
//   0..MovingMax, built from remainder() once per generation.
#pragma once
#include <cstdint>

#include "engine/rules_frame.h"
#include "platform/arith.h"

namespace cx::hits {

// The largest moving sum with x = 0: (b And mask) is at most 255 and
// b Mod HitValueMod at most b, for every byte b.
constexpr int32_t MovingMax = 510;

// The moving sum of byte b, with bm = b Mod HitValueMod.
inline int32_t moving(int32_t b, int32_t mask, int32_t x, int32_t bm) { return wrapAdd((b & mask) ^ x, bm); }

// The plain test's remainder, and the same by a divisor that cannot raise.
inline int32_t remainder(int32_t movingSum, int32_t offset, const ConstDiv& d) {
    return d.mod(wrapAbs(wrapAdd(movingSum, offset)));
}
inline int32_t remainderNoCheck(int32_t movingSum, int32_t offset, const ConstDiv& d) {
    return d.modNoCheck(wrapAbs(wrapAdd(movingSum, offset)));
}

// Every test value ((b And mask) Xor x) + bm + offset is a sum of terms that
// are not negative and stays below 2^31, so it is its own absolute value
// and its remainder needs no sign.
inline bool unsignedSums(int32_t x, int32_t offset) {
    return x >= 0 && offset >= 0 && static_cast<int64_t>(x) + offset <= INT32_MAX - MovingMax;
}
// The remainder of that sum (unsignedSums true).
inline uint32_t unsignedRemainder(uint32_t b, uint32_t mask, uint32_t x, uint32_t bm, uint32_t offset,
                                  const ConstDiv& d) {
    return d.remainderOf(((b & mask) ^ x) + offset + bm);
}

// Whether each moving sum 0..MovingMax hits, with x = 0.
inline void buildTable(uint8_t (&table)[MovingMax + 1], int32_t offset, const ConstDiv& d, int32_t target) {
    for (int32_t t = 0; t <= MovingMax; ++t) table[t] = remainder(t, offset, d) == target;
}

// The hits among `count` neighbours (hit(i) 1 or 0), counted without a
// branch: hits fall on the neighbours at random. The common count of 8 is
// unrolled.
template <class Hit>
[[gnu::always_inline]] inline int count(int count, Hit hit) {
    int n = 0;
    if (count == 8) {
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i) n += hit(i);
    } else {
        for (int i = 0; i < count; ++i) n += hit(i);
    }
    return n;
}

} // namespace cx::hits
