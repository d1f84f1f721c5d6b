// The lean updated cell in vector lanes (engine/lanes/lane_cell.h): one
// lattice column, a vector of consecutive lattice rows at a time, compiled
// once for every instruction set Highway targets and chosen at run time
// (HWY_DYNAMIC_DISPATCH): the widest the processor has, or the one a test
// forces.
//
// The lanes are 32-bit, as many as the vector holds doubles: the rule's
// arithmetic wraps at 32 bits as the scalar form's does (sums and products
// taken unsigned), and every remainder and quotient by a divisor that
// cannot raise is taken in doubles, exactly: for 32-bit magnitudes a and d
// the correctly rounded quotient a / d never reaches the next integer (that
// would take a d above 2^53), so its floor is the integer quotient and
// a - q d is exact. A step that could raise at a cell is not run here: the
// plan refuses the lane form where a divisor can raise, and a vector holding
// a cell whose Main divisor or palette index would raise is left, with the
// rest of the column, to the scalar form, which raises at that cell.
#include <cstddef>
#include <cstdint>
#include <cstring>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/lanes/lean_lanes.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>

#include "engine/lanes/lane_cell.h"

HWY_BEFORE_NAMESPACE();
namespace cx {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using D = hn::ScalableTag<int32_t>;
using DU = hn::Rebind<uint32_t, D>;
using DB = hn::Rebind<uint8_t, D>;
using V = hn::Vec<D>;
using M = hn::Mask<D>;
#if HWY_TARGET != HWY_SCALAR
// the remainders are taken in doubles, half a vector at a time
using DH = hn::Half<D>;
using DF = hn::Rebind<double, DH>;
#endif

// ---- 32-bit arithmetic as the scalar form's (platform/arith.h) ---------------------

HWY_INLINE V Add(V a, V b) {
    const D d;
    const DU du;
    return hn::BitCast(d, hn::Add(hn::BitCast(du, a), hn::BitCast(du, b)));
}
HWY_INLINE V Sub(V a, V b) {
    const D d;
    const DU du;
    return hn::BitCast(d, hn::Sub(hn::BitCast(du, a), hn::BitCast(du, b)));
}
HWY_INLINE V Mul(V a, V b) {
    const D d;
    const DU du;
    return hn::BitCast(d, hn::Mul(hn::BitCast(du, a), hn::BitCast(du, b)));
}
HWY_INLINE V Mul(V a, int32_t b) { return Mul(a, hn::Set(D(), b)); }
HWY_INLINE V Add(V a, int32_t b) { return Add(a, hn::Set(D(), b)); }
// |a|, the most negative value staying as it is
HWY_INLINE V WrapAbs(V a) {
    const D d;
    return hn::IfThenElse(hn::Lt(a, hn::Zero(d)), Sub(hn::Zero(d), a), a);
}
// a >= b and a <= b (Highway's integer lanes compare by < and >)
HWY_INLINE M GeI(V a, V b) { return hn::Not(hn::Lt(a, b)); }
HWY_INLINE M LeI(V a, V b) { return hn::Not(hn::Gt(a, b)); }
HWY_INLINE V Bits(V a, int32_t mask) { return hn::And(a, hn::Set(D(), mask)); }

#if HWY_TARGET == HWY_SCALAR
// (one lane: the scalar arithmetic)
HWY_INLINE V Mod(V a, V dv) {
    const int64_t x = hn::GetLane(a), y = hn::GetLane(dv);
    return hn::Set(D(), static_cast<int32_t>(x % y));
}
HWY_INLINE V Quot(V a, int32_t dv) { return hn::Set(D(), static_cast<int32_t>(int64_t{hn::GetLane(a)} / dv)); }
HWY_INLINE V UnsignedMod(V a, int32_t m) {
    return hn::Set(D(), static_cast<int32_t>(static_cast<uint32_t>(hn::GetLane(a)) % static_cast<uint32_t>(m)));
}
#else
// One half of a Mod: |a| - floor(|a| / |d|) |d| with the sign of a.
HWY_INLINE hn::Vec<DH> ModHalf(hn::Vec<DH> a, hn::Vec<DH> dv) {
    const DH dh;
    const DF df;
    const auto fa = hn::PromoteTo(df, a);
    const auto ma = hn::Abs(fa);
    const auto md = hn::Abs(hn::PromoteTo(df, dv));
    const auto r = hn::Sub(ma, hn::Mul(hn::Floor(hn::Div(ma, md)), md));
    return hn::DemoteTo(dh, hn::IfThenElse(hn::Lt(fa, hn::Zero(df)), hn::Neg(r), r));
}
// a Mod d (the sign of a) for divisors that cannot raise with these a.
HWY_INLINE V Mod(V a, V dv) {
    const D d;
    const DH dh;
    return hn::Combine(d, ModHalf(hn::UpperHalf(dh, a), hn::UpperHalf(dh, dv)),
                       ModHalf(hn::LowerHalf(dh, a), hn::LowerHalf(dh, dv)));
}
// a \ d (toward zero), likewise.
HWY_INLINE hn::Vec<DH> QuotHalf(hn::Vec<DH> a, int32_t dv) {
    const DH dh;
    const DF df;
    const auto fa = hn::PromoteTo(df, a);
    const auto q = hn::Floor(hn::Div(hn::Abs(fa), hn::Set(df, dv < 0 ? -static_cast<double>(dv) : dv)));
    const auto neg = dv < 0 ? hn::Ge(fa, hn::Zero(df)) : hn::Lt(fa, hn::Zero(df));
    return hn::DemoteTo(dh, hn::IfThenElse(neg, hn::Neg(q), q));
}
HWY_INLINE V Quot(V a, int32_t dv) {
    const D d;
    const DH dh;
    return hn::Combine(d, QuotHalf(hn::UpperHalf(dh, a), dv), QuotHalf(hn::LowerHalf(dh, a), dv));
}
// The remainder of a as an unsigned 32-bit value by a positive m.
HWY_INLINE hn::Vec<DH> UnsignedModHalf(hn::Vec<DH> a, int32_t m) {
    const DH dh;
    const DF df;
    auto fa = hn::PromoteTo(df, a);
    fa = hn::IfThenElse(hn::Lt(fa, hn::Zero(df)), hn::Add(fa, hn::Set(df, 4294967296.0)), fa);
    const auto fm = hn::Set(df, static_cast<double>(m));
    return hn::DemoteTo(dh, hn::Sub(fa, hn::Mul(hn::Floor(hn::Div(fa, fm)), fm)));
}
HWY_INLINE V UnsignedMod(V a, int32_t m) {
    const D d;
    const DH dh;
    return hn::Combine(d, UnsignedModHalf(hn::UpperHalf(dh, a), m), UnsignedModHalf(hn::LowerHalf(dh, a), m));
}
#endif
HWY_INLINE V Mod(V a, int32_t dv) {
    // a dividend already within 0 .. |d| - 1 in every lane is its own
    // remainder (most of a cell's values are small)
    const D d;
    const uint32_t ud = dv < 0 ? 0u - static_cast<uint32_t>(dv) : static_cast<uint32_t>(dv);
    if (ud > 0 && ud <= static_cast<uint32_t>(INT32_MAX) &&
        hn::AllTrue(d, hn::And(GeI(a, hn::Zero(d)), hn::Lt(a, hn::Set(d, static_cast<int32_t>(ud))))))
        return a;
    return Mod(a, hn::Set(d, dv));
}
// Mod by a divisor for each lane, with the same shortcut for positive ones.
HWY_INLINE V ModEach(V a, V dv) {
    const D d;
    if (hn::AllTrue(d, hn::And(GeI(a, hn::Zero(d)), hn::Lt(a, dv)))) return a;
    return Mod(a, dv);
}
HWY_INLINE V QuotSmall(V a, int32_t dv) {
    const D d;
    const uint32_t ud = dv < 0 ? 0u - static_cast<uint32_t>(dv) : static_cast<uint32_t>(dv);
    if (ud > 0 && ud <= static_cast<uint32_t>(INT32_MAX) &&
        hn::AllTrue(d, hn::And(GeI(a, hn::Zero(d)), hn::Lt(a, hn::Set(d, static_cast<int32_t>(ud))))))
        return hn::Zero(d);
    return Quot(a, dv);
}
// Mod 10^9 (engine/rule_arith.h): within 32 bits at most two steps of 10^9.
HWY_INLINE V ModBillion(V a) {
    const D d;
    const V b = hn::Set(d, 1000000000), nb = hn::Set(d, -1000000000);
    for (int i = 0; i < 2; ++i) {
        a = hn::IfThenElse(GeI(a, b), hn::Sub(a, b), a);
        a = hn::IfThenElse(LeI(a, nb), hn::Add(a, b), a);
    }
    return a;
}
// The residue of a rule value (|v| Mod 9).
HWY_INLINE V Res9(V v) { return Mod(WrapAbs(v), 9); }
// Whether a rule set hits each residue.
HWY_INLINE M Hits(const LaneSet& s, V r) {
    const D d;
    const DU du;
    const M in = GeI(r, hn::Zero(d));
    const V shift = hn::IfThenElseZero(in, r);
    const auto bit = hn::And(hn::Set(du, s.bits) >> hn::BitCast(du, shift), hn::Set(du, 1u));
    M h = hn::And(in, hn::RebindMask(d, hn::Ne(bit, hn::Zero(du))));
    if (s.minus2) h = hn::Or(h, hn::Eq(r, hn::Set(d, -2)));
    return h;
}
HWY_INLINE V Gather(const int32_t* table, V index) { return hn::GatherIndex(D(), table, index); }

// ---- one column -----------------------------------------------------------------

struct Column {
    // (the arrays are set for the sources the program has, and read for
    // those alone: left unset for the rest)
    Column(const LaneCell& cell, const LaneColumn& column) : c(cell), col(column), key(column.key), count(column.count) {}
    const LaneCell& c;
    const LaneColumn& col;
    const uint8_t* base[LaneCell::MaxSources]; // lattice row j of source s at base[s][j]
    const uint8_t* key;
    const uint8_t* count;
    V src[LaneCell::MaxSources];

    V load(const uint8_t* p, int32_t j) const { return hn::PromoteTo(D(), hn::LoadU(DB(), p + j)); }

    V kernel(const LaneKernel& k) const {
        const D d;
        if (k.op == LaneKernel::Zero || k.count == 0) return hn::Zero(d);
        V v = src[k.src[0]];
        for (int i = 1; i < k.count; ++i) {
            const V x = src[k.src[i]];
            switch (k.op) {
            case LaneKernel::Xor: v = hn::Xor(v, x); break;
            case LaneKernel::Or: v = hn::Or(v, x); break;
            case LaneKernel::And: v = hn::And(v, x); break;
            default: v = Bits(hn::Add(v, x), 255); break;
            }
        }
        return v;
    }
    V value(const LaneValue& lv) const { return lv.fresh ? kernel(lv.kernel) : hn::Set(D(), lv.constant); }
};

// The entry of a table by byte for each lane's byte b (LaneCell's ByteMod).
HWY_INLINE V ByTable(const int32_t* table, const ByteMod& by, V b) {
    if (by.m == 0) return Gather(table, b);
    V r = b;
    if (by.m != 256) r = hn::Sub(b, Mul(hn::ShiftRight<16>(Mul(b, by.mul)), by.m));
    return by.sign < 0 ? hn::Neg(r) : r;
}

// The hit test by the lean form's table (LaneCell::hitGood), or by the
// compares of the moving sum with those that hit (LaneCell::hitList), with
// b Mod HitValueMod by the table (RemMode 0), by arithmetic (1) or b
// itself (2): the constants taken once a column.
struct HitTest {
    int form = 0; // RemMode * 8 + compares
    V remM, remMul, row;
    V good[2][LaneCell::HitComparesMax];
};
HitTest hitTestOf(const LaneCell& c) {
    const D d;
    HitTest t;
    const int rem = c.hitRemBy.m == 0 || c.hitRemBy.sign != 1 ? 0 : c.hitRemBy.m == 256 ? 2 : 1;
    t.form = rem * 8 + c.hitCompares;
    t.remM = hn::Set(d, c.hitRemBy.m);
    t.remMul = hn::Set(d, c.hitRemBy.mul);
    t.row = hn::Set(d, 511);
    for (int odd = 0; odd < 2; ++odd)
        for (int i = 0; i < c.hitCompares; ++i) t.good[odd][i] = hn::Set(d, c.hitList[odd][i]);
    return t;
}
template <int RemMode, int Compares>
HWY_INLINE V HitsOf(const Column& k, V o17, M odd, const HitTest& t) {
    const D d;
    const LaneCell& c = k.c;
    V good[Compares > 0 ? Compares : 1];
    if constexpr (Compares > 0)
        for (int i = 0; i < Compares; ++i) good[i] = hn::IfThenElse(odd, t.good[1][i], t.good[0][i]);
    const V row = hn::IfThenElseZero(odd, t.row);
    auto one = [&](int i) {
        const V b = k.src[c.nb[i]];
        V r;
        if constexpr (RemMode == 0) r = Gather(c.hitRem, b);
        else if constexpr (RemMode == 1) r = hn::Sub(b, Mul(hn::ShiftRight<16>(Mul(b, t.remMul)), t.remM));
        else r = b;
        const V moving = hn::Add(hn::And(b, o17), r);
        if constexpr (Compares == 0) {
            return Gather(c.hitGood, hn::Add(row, moving));
        } else {
            M hit = hn::Eq(moving, good[0]);
            for (int g = 1; g < Compares; ++g) hit = hn::Or(hit, hn::Eq(moving, good[g]));
            return hn::Neg(hn::VecFromMask(d, hit));
        }
    };
    V hits = hn::Zero(d);
    if (c.nbCount == 8) {
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i) hits = hn::Add(hits, one(i));
    } else {
        for (int i = 0; i < c.nbCount; ++i) hits = hn::Add(hits, one(i));
    }
    return hits;
}
template <int RemMode>
HWY_INLINE V HitsByRemainder(const Column& k, V o17, M odd, const HitTest& t) {
    switch (t.form % 8) {
    case 1: return HitsOf<RemMode, 1>(k, o17, odd, t);
    case 2: return HitsOf<RemMode, 2>(k, o17, odd, t);
    case 3: return HitsOf<RemMode, 3>(k, o17, odd, t);
    case 4: return HitsOf<RemMode, 4>(k, o17, odd, t);
    case 5: return HitsOf<RemMode, 5>(k, o17, odd, t);
    case 6: return HitsOf<RemMode, 6>(k, o17, odd, t);
    default: return HitsOf<RemMode, 0>(k, o17, odd, t);
    }
}
HWY_INLINE V HitsByTable(const Column& k, V o17, M odd, const HitTest& t) {
    switch (t.form / 8) {
    case 1: return HitsByRemainder<1>(k, o17, odd, t);
    case 2: return HitsByRemainder<2>(k, o17, odd, t);
    default: return HitsByRemainder<0>(k, o17, odd, t);
    }
}

// The bytes from[0], from[step], ... from[(count - 1) step] into p[0 ..
// count - 1], reading no byte past the last: at steps 2 to 4 a vector of
// them at a time (the last vector ends with the last byte but one, which
// takes a step of its own), otherwise one by one.
template <int Step>
HWY_INLINE size_t packInterleaved(const uint8_t* from, size_t count, uint8_t* p) {
    const hn::ScalableTag<uint8_t> d8;
    const size_t L = hn::Lanes(d8);
    if (count < L + 1) return 0;
    using V8 = hn::Vec<decltype(d8)>;
    auto one = [&](size_t j) {
        V8 v0, v1, v2, v3;
        if constexpr (Step == 2) hn::LoadInterleaved2(d8, from + 2 * j, v0, v1);
        else if constexpr (Step == 3) hn::LoadInterleaved3(d8, from + 3 * j, v0, v1, v2);
        else hn::LoadInterleaved4(d8, from + 4 * j, v0, v1, v2, v3);
        hn::StoreU(v0, d8, p + j);
    };
    // a vector reads Step L bytes from Step j on: the last it reads lies
    // before the last byte while j + L < count
    size_t j = 0;
    for (; j + L < count; j += L) one(j);
    one(count - 1 - L);
    p[count - 1] = from[(count - 1) * Step];
    return count;
}
HWY_INLINE void packRows(const uint8_t* from, size_t count, int32_t step, uint8_t* p) {
    size_t j = 0;
#if HWY_TARGET != HWY_SCALAR
    if (step == 2) j = packInterleaved<2>(from, count, p);
    else if (step == 3) j = packInterleaved<3>(from, count, p);
    else if (step == 4) j = packInterleaved<4>(from, count, p);
#endif
    for (; j < count; ++j) p[j] = from[static_cast<ptrdiff_t>(j) * step];
}

void ColumnKernel(const LaneCell& c, const LaneColumn& col, LaneScratch& scratch, LaneResult& out) {
    const D d;
    const DB db;
    const size_t N = hn::Lanes(d);
    const int32_t rows = col.rows;
    const int32_t full = rows - rows % static_cast<int32_t>(N);
    out = LaneResult{};
    if (full <= 0) return;

    Column k(c, col);
    const uint8_t* planes[3] = {col.now, col.prev, col.prev2};
    const int32_t step = col.step;
    if (step == 1) {
        for (int s = 0; s < c.sources; ++s) k.base[s] = planes[c.plane[s]] + c.at[s];
    } else {
        // the lattice rows of each group of sources packed (LaneCell), and
        // of the sample
        const size_t n = static_cast<size_t>(full);
        const bool grouped = c.step == step;
        const int stretches = grouped ? c.groups : c.sources;
        size_t total = n * static_cast<size_t>(stretches + 2);
        if (grouped)
            for (int g = 0; g < c.groups; ++g) total += static_cast<size_t>(c.groupSpan[g]);
        if (scratch.packed.size() < total) scratch.packed.resize(total);
        uint8_t* p = scratch.packed.data();
        auto pack = [&](const uint8_t* from, size_t count) {
            packRows(from, count, step, p);
            const uint8_t* at = p;
            p += count;
            return at;
        };
        if (grouped) {
            const uint8_t* stretch[LaneCell::MaxSources];
            for (int g = 0; g < c.groups; ++g)
                stretch[g] = pack(planes[c.groupPlane[g]] + c.groupAt[g], n + static_cast<size_t>(c.groupSpan[g]));
            for (int s = 0; s < c.sources; ++s) k.base[s] = stretch[c.groupOf[s]] + c.shiftOf[s];
        } else {
            for (int s = 0; s < c.sources; ++s) k.base[s] = pack(planes[c.plane[s]] + c.at[s], n);
        }
        k.key = pack(col.key, n);
        if (col.count) k.count = pack(col.count, n);
    }

    const V zero = hn::Zero(d), one = hn::Set(d, 1);
    const HitTest hitTest = hitTestOf(c);
    const bool passiveWrites = c.skip != 0 || c.fast1 || c.fast2;
    alignas(64) int32_t laneNext[64], laneColour[64];
    const ptrdiff_t rowStride = static_cast<ptrdiff_t>(step) * col.pixelStride; // a lattice row's pixels apart

    for (int32_t j = 0; j < full; j += static_cast<int32_t>(N)) {
        const V key = k.load(k.key, j);
        const M pass = hn::Ne(Gather(c.sparsePass, key), zero);
        const bool anyUpdated = !hn::AllFalse(d, pass);
        if (!anyUpdated && !passiveWrites) continue;
        for (int s = 0; s < c.sources; ++s) k.src[s] = k.load(k.base[s], j);
        const V cA = k.src[0], cC = k.src[1], cD = k.src[2];
        V oldNext;
        // at step 2, the even bytes of the 2N from row 2 j on, where the
        // column holds them all; the odd ones go back as they were
        const bool pairs = step == 2 && 2 * (static_cast<int64_t>(j) + static_cast<int64_t>(N)) <= col.nextBytes;
        hn::Vec<DB> oddNext;
        if (step == 1) {
            oldNext = hn::PromoteTo(d, hn::LoadU(db, col.next + j));
        } else if (pairs) {
            hn::Vec<DB> even;
            hn::LoadInterleaved2(db, col.next + 2 * static_cast<ptrdiff_t>(j), even, oddNext);
            oldNext = hn::PromoteTo(d, even);
        } else {
            for (size_t i = 0; i < N; ++i) laneNext[i] = col.next[static_cast<ptrdiff_t>(j + static_cast<int32_t>(i)) * step];
            oldNext = hn::Load(d, laneNext);
        }

        // the passive branch
        V passive = oldNext;
        if (c.skip != 0) passive = hn::Set(d, c.skip & 255);
        if (c.fast1) passive = hn::IfThenElse(hn::Ne(cC, zero), Bits(hn::Add(passive, one), 255), passive);
        if (c.fast2) passive = Bits(hn::Add(passive, cC), 255);
        V result = passive;
        M raises = hn::FirstN(d, 0);
        V colour = zero;
        M drawn = hn::FirstN(d, 0);

        if (anyUpdated) {
            // 3. the kernel slots an updated cell reads
            V o17 = hn::Set(d, c.v17.constant);
            if (c.v17.fresh) {
                V v = ByTable(c.t174, c.t174By, k.kernel(c.v17.kernel));
                if (c.fold17 == 1) v = hn::Xor(v, k.kernel(c.fold17k));
                else if (c.fold17 == 2) {
                    const V g0 = k.kernel(c.fold17k), g1 = k.kernel(c.fold17g1);
                    v = hn::Xor(g0, hn::And(v, hn::Xor(g0, g1)));
                }
                o17 = ByTable(c.t175s, c.t175sBy, v);
            }
            // 4. the morph selects
            const V morphOffset = k.value(c.morphOffset);
            V morphIndex = k.value(c.morphIndex);
            if (c.morphIndex.fresh && c.indexReduced) morphIndex = Mod(morphIndex, c.morphMod);
            V morphGate = k.value(c.morphGate);
            if (c.morphGate.fresh && c.gateReduced) morphGate = Mod(morphGate, c.morphMod);
            V sparseMask = k.value(c.sparseMask);
            if (c.sparseMask.fresh && c.maskReduced) sparseMask = Mod(sparseMask, c.morphMod);

            // 5. the rule pipeline: inputs, the Simple test, the score
            const M odd = hn::Ne(Bits(cA, 1), zero);
            const V cellWeight = c.cellWeightFresh ? Mul(cA, c.cellWeightMul) : hn::Set(d, c.cellWeight);
            const V simpleHit = Gather(c.simpleByte, cA);
            V val = hn::IfThenElseZero(hn::Ne(simpleHit, zero), hn::Set(d, c.simpleTerm));
            V score = hn::Set(d, c.score);
            if (!c.scoreFixed) {
                const V nbCount = k.load(k.count, j);
                score = Add(score, Mul(nbCount, c.scoreNbCount));
            }
            const V weightScale = Add(Mul(cA, c.scaleMul), c.scaleAdd);
            V offset = hn::Set(d, c.offset);
            if (!c.offsetFixed) {
                V o15 = k.value(c.v15);
                if (c.v15.fresh) o15 = ByTable(c.t15, c.t15By, o15);
                offset = Add(offset, o15);
            }

            // 9. the neighbour iteration: the hits, then the folded hash
            V hits = zero;
            if (c.hitTable) {
                hits = HitsByTable(k, o17, odd, hitTest);
            } else {
                const V x = Mul(o17, c.testXorOn);
                const V target = hn::Xor(k.value(c.v68), one);
                const V testMod = hn::IfThenElse(odd, hn::Set(d, c.testMod[1]), hn::Set(d, c.testMod[0]));
                for (int i = 0; i < c.nbCount; ++i) {
                    const V b = k.src[c.nb[i]];
                    const V moving = Add(hn::Xor(hn::And(b, o17), x), ByTable(c.hitRem, c.hitRemBy, b));
                    const V r = ModEach(WrapAbs(Add(moving, offset)), testMod);
                    hits = hn::Sub(hits, hn::VecFromMask(d, hn::Eq(r, target)));
                }
            }
            {
                const int32_t m = c.hashMod;
                V kk, km;
                M oneRem;
                if (c.stepFixed) {
                    kk = hn::Set(d, c.stepK);
                    km = hn::Set(d, c.stepKm);
                    oneRem = c.stepOneRemainder ? hn::FirstN(d, N) : hn::FirstN(d, 0);
                } else {
                    kk = Add(score, Mul(weightScale, c.weightValue));
                    // no wrap: 0 <= k <= INT32_MAX - (m - 1); one remainder: m up to 2^29 too
                    const M noWrap = hn::And(GeI(kk, zero), LeI(kk, hn::Set(d, INT32_MAX - (m - 1))));
                    oneRem = m <= (1 << 29) ? noWrap : hn::FirstN(d, 0);
                    km = Mod(kk, m);
                }
                // the first hit's value, then each further hit's (a remainder
                // for all of them where the shortcut holds, as NbHash::foldedHits)
                const V v1 = Mod(Add(val, kk), m);
                const M fast = hn::And(oneRem, GeI(v1, zero));
                const V more = hn::Max(hn::Sub(hits, one), zero);
                // (for the lanes it is taken for, v1 and k Mod m lie in 0 .. m
                // - 1 and more in 0 .. 7: below 8 m, which three conditional
                // subtractions bring below m where 8 m fits the lanes)
                V folded = Add(v1, Mul(more, km));
                if (m <= (1 << 28)) {
                    for (const int32_t times : {4, 2, 1}) {
                        const V part = hn::Set(d, times * m);
                        folded = hn::IfThenElse(GeI(folded, part), hn::Sub(folded, part), folded);
                    }
                } else {
                    folded = UnsignedMod(folded, m);
                }
                const M slow = hn::AndNot(fast, hn::Gt(hits, zero));
                if (!hn::AllFalse(d, slow)) {
                    V v = v1;
                    for (int i = 1; i < 8; ++i) {
                        const M on = hn::And(slow, hn::Gt(hits, hn::Set(d, i)));
                        if (hn::AllFalse(d, on)) break;
                        v = hn::IfThenElse(on, Mod(Add(v, kk), m), v);
                    }
                    folded = hn::IfThenElse(slow, v, folded);
                }
                val = hn::IfThenElse(hn::Gt(hits, zero), folded, val);
            }
            const V counter = Mul(hits, Add(cellWeight, c.counterStep));

            // 11. the value tests
            if (c.mul361 != 0) val = ModBillion(Add(Mul(counter, c.mul361), val));
            if (c.add363 != 0) val = hn::IfThenElse(hn::Ne(val, zero), Add(val, c.add363), val);
            if (c.simple1.any()) val = hn::IfThenElse(Hits(c.simple1, Res9(val)), hn::Set(d, c.simple1Value), val);
            if (c.swt.any()) {
                const M h = Hits(c.swt, Res9(val));
                if (!hn::AllFalse(d, h)) {
                    V sw = k.value(c.v359);
                    if (c.v359.fresh) sw = Mul(sw, c.sign359);
                    V prod = Add(hn::Set(d, c.swtMix), sw);
                    prod = Mul(prod, Add(hn::Xor(cD, cA), sw));
                    prod = Mul(prod, Add(hn::Xor(counter, cA), sw));
                    prod = Mul(prod, Add(hn::Xor(cC, cA), sw));
                    prod = Mul(prod, Add(hn::Xor(val, cA), sw));
                    prod = Mul(prod, Add(hn::Xor(cD, cC), sw));
                    val = hn::IfThenElse(h, Mod(WrapAbs(Add(prod, val)), c.swtMod), val);
                }
            }
            // 12. scaling
            val = Add(val, Mul(simpleHit, c.mul353));
            if (c.mul319 != 1) val = ModBillion(Mul(val, c.mul319));
            // 13. the cell term
            if (c.add63 != 0)
                val = hn::IfThenElse(hn::Eq(Mod(WrapAbs(val), c.valTestMod), one), Add(val, Mul(cA, c.add63)), val);
            // 14. the zero fill
            if (c.fill220 != 0 || c.fill230 != 0)
                val = hn::IfThenElse(hn::Eq(val, zero), Add(Mul(Bits(cA, 1), c.fill230), Mul(cA, c.fill220)), val);
            // 15. the final combination
            {
                const V first = Mod(Add(val, hn::And(hn::Set(d, c.and176), val)), c.finalMod);
                const V q = QuotSmall(val, c.finalQuot);
                const V r = c.finalRemZero ? zero : Mod(val, c.finalRem);
                val = Add(Add(first, q), r);
            }

            // 7. CvonFactor, 8. the next-state writers
            const V cvon = c.cvonMode == 0 ? val : c.cvonMode == 1 ? one : hn::Set(d, c.cvon);
            const V residue = Res9(val);
            V next = oldNext;
            if (c.cell.any()) {
                const M h = Hits(c.cell, residue);
                const V divisor = Gather(c.mainDiv, cA);
                if (!c.mainDivSafe)
                    raises = hn::Or(raises, hn::And(h, hn::Or(hn::Eq(divisor, zero), hn::Eq(divisor, hn::Set(d, -1)))));
                const V safe = hn::IfThenElse(h, divisor, one);
                next = hn::IfThenElse(h, Bits(ModEach(WrapAbs(Mul(cvon, val)), safe), 255), next);
            }
            // the life rules: one group by the switch, or the group OrxVal61
            // selects and the death group
            if (c.life) {
                const V v61 = k.value(c.v61), v171 = k.value(c.v171);
                auto groupHits = [&](int g, V residueOf) {
                    M h = hn::FirstN(d, 0);
                    if (c.lifeMod[g] == 0) return h;
                    const V r = Mod(WrapAbs(residueOf), c.lifeMod[g]);
                    for (int i = 0; i <= 8; ++i) h = hn::Or(h, hn::Eq(r, hn::Set(d, c.lifeEntry[g][i])));
                    return h;
                };
                // a write of group g's mix entry i (an index outside 0..8 raises)
                auto write = [&](int g, M where, V mixOf) {
                    if (hn::AllFalse(d, where)) return;
                    const V i = Mod(WrapAbs(mixOf), c.mixIndexMod);
                    const M inside = hn::And(GeI(i, zero), LeI(i, hn::Set(d, 8)));
                    raises = hn::Or(raises, hn::AndNot(inside, where));
                    const V entry = Gather(c.lifeMix[g], hn::IfThenElseZero(inside, i));
                    next = hn::IfThenElse(where, Bits(Add(WrapAbs(entry), v171), 255), next);
                };
                if (c.lifeSwitch != 0) {
                    const V sw = hn::Set(d, c.lifeSwitch);
                    const V v = Mod(WrapAbs(hn::Xor(hn::Xor(v61, sw), val)), 13);
                    for (int g = 0; g < 4; ++g) {
                        // v in 1..12 with (v - 1) Mod 4 = g
                        const M group = hn::Or(hn::Or(hn::Eq(v, hn::Set(d, g + 1)), hn::Eq(v, hn::Set(d, g + 5))),
                                               hn::Eq(v, hn::Set(d, g + 9)));
                        if (hn::AllFalse(d, group)) continue;
                        const M h = hn::And(group, groupHits(g, hn::Xor(hn::Set(d, c.lifeXor[g]), val)));
                        write(g, h, hn::Xor(sw, val));
                    }
                } else {
                    // OrxVal61 0, 1, 2: the groups 1, 0, 2
                    for (int g = 0; g < 3; ++g) {
                        const int sel = g == 0 ? 1 : g == 1 ? 0 : 2;
                        const M chosen = hn::Eq(v61, hn::Set(d, sel));
                        if (hn::AllFalse(d, chosen)) continue;
                        write(g, hn::And(chosen, groupHits(g, val)), val);
                    }
                    write(3, groupHits(3, val), val);
                }
            }
            // Spark and Itemp2
            if (c.sparkMode == 1) {
                next = hn::IfThenElse(Hits(c.spark, residue),
                                      hn::Set(d, static_cast<int32_t>((static_cast<uint32_t>(c.spark100 < 0 ? 0u - static_cast<uint32_t>(c.spark100) : static_cast<uint32_t>(c.spark100)) + static_cast<uint32_t>(c.sparkMix)) & 255u)),
                                      next);
                next = hn::IfThenElse(Hits(c.itemp2, residue),
                                      hn::Set(d, static_cast<int32_t>((static_cast<uint32_t>(c.sparkMix) + static_cast<uint32_t>(c.spark94)) & 255u)),
                                      next);
            } else if (c.sparkMode == 2) {
                const V divisor = Add(cA, c.spark94);
                const M bad = hn::Or(hn::Eq(divisor, zero), hn::Eq(divisor, hn::Set(d, -1)));
                const V safe = hn::IfThenElse(bad, one, divisor);
                auto spark = [&](M where) {
                    if (hn::AllFalse(d, where)) return;
                    raises = hn::Or(raises, hn::And(where, bad));
                    const V v = Add(hn::Set(d, c.sparkMix), hn::Xor(hn::Set(d, c.spark100), next));
                    next = hn::IfThenElse(where, Bits(ModEach(WrapAbs(v), safe), 255), next);
                };
                spark(Hits(c.spark, residue));
                spark(Hits(c.itemp2, residue));
            }
            if (c.cell3.any()) next = hn::IfThenElse(Hits(c.cell3, residue), Bits(WrapAbs(k.value(c.v121)), 255), next);
            if (c.xtra2.any())
                next = hn::IfThenElse(Hits(c.xtra2, residue), Bits(hn::Xor(next, WrapAbs(k.value(c.v292))), 255), next);
            next = Bits(Add(next, hn::And(next, sparseMask)), 255);
            result = hn::IfThenElse(pass, next, passive);

            // 11. the pixel (the counter restarts at every cell: its
            // remainder by 2 enters the index)
            if (c.pixelIndexStep) {
                const V mix = Sub(Mod(val, 2), Mod(counter, 2));
                morphIndex = Mod(WrapAbs(Add(Mul(mix, c.colMinOff), morphIndex)), c.morphMod);
            }
            V index = zero;
            if (c.colourMod != 1)
                index = Mod(WrapAbs(Add(Mul(hn::Xor(morphIndex, val), c.colMinOff), morphOffset)), c.colourMod);
            const M inside = hn::And(GeI(index, zero), LeI(index, hn::Set(d, 7)));
            raises = hn::Or(raises, hn::AndNot(inside, hn::FirstN(d, N)));
            colour = Gather(c.colour, hn::IfThenElseZero(inside, index));
            drawn = hn::Eq(hn::Xor(morphGate, morphIndex), one);
            if (c.repeat == 1) drawn = hn::Or(drawn, hn::Gt(morphIndex, zero));
            if (c.repeat == 2) drawn = hn::Or(drawn, hn::Ne(val, zero));
            drawn = hn::And(drawn, pass);
            raises = hn::And(raises, pass);
            if (!hn::AllFalse(d, raises)) {
                out.done = j; // the scalar form runs this vector and raises
                return;
            }
        }

        // the writes: CellNext, the pixels, and the last updated cell
        if (step == 1) {
            hn::StoreU(hn::DemoteTo(db, result), db, col.next + j);
        } else if (pairs) {
            hn::StoreInterleaved2(hn::DemoteTo(db, result), oddNext, db, col.next + 2 * static_cast<ptrdiff_t>(j));
        } else {
            hn::Store(result, d, laneNext);
            for (size_t i = 0; i < N; ++i)
                col.next[static_cast<ptrdiff_t>(j + static_cast<int32_t>(i)) * step] = static_cast<uint8_t>(laneNext[i]);
        }
        if (anyUpdated) {
            // the lanes by their bits: the updated ones, the drawn ones
            uint8_t passBits[8] = {}, drawnBits[8] = {};
            hn::StoreMaskBits(d, pass, passBits);
            hn::StoreMaskBits(d, drawn, drawnBits);
            uint64_t passed = 0, drew = 0;
            for (int i = 0; i < 8; ++i) {
                passed |= uint64_t{passBits[i]} << (8 * i);
                drew |= uint64_t{drawnBits[i]} << (8 * i);
            }
            if (passed != 0) {
                const int32_t last = 63 - __builtin_clzll(passed);
                const int32_t lastRow = j + last;
                hn::Store(oldNext, d, laneNext);
                out.lastRow = lastRow;
                out.lastNext = static_cast<uint8_t>(laneNext[last]);
                out.lastPixel = col.pixels && lastRow < col.pixelRows ? col.pixels[lastRow * rowStride] : 0;
            }
            if (col.pixels && drew != 0) {
                hn::Store(colour, d, laneColour);
                for (; drew != 0; drew &= drew - 1) {
                    const int32_t row = j + __builtin_ctzll(drew);
                    if (row < col.pixelRows) col.pixels[row * rowStride] = laneColour[row - j];
                }
            }
            out.updated += static_cast<int64_t>(hn::CountTrue(d, pass));
        }
    }
    out.done = full;
}

// The target this version was compiled for.
int64_t TargetOf() { return HWY_TARGET; }

} // namespace HWY_NAMESPACE
} // namespace cx
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace cx {

HWY_EXPORT(ColumnKernel);
HWY_EXPORT(TargetOf);

void laneColumn(const LaneCell& c, const LaneColumn& col, LaneScratch& scratch, LaneResult& out) {
    HWY_DYNAMIC_DISPATCH(ColumnKernel)(c, col, scratch, out);
}

std::vector<int64_t> laneTargets() {
    std::vector<int64_t> v;
    hwy::SetSupportedTargetsForTest(0);
    for (int64_t t : hwy::SupportedAndGeneratedTargets()) v.push_back(t);
    return v;
}

std::string laneTargetName(int64_t target) { return hwy::TargetName(target); }

void forceLaneTarget(int64_t target) { hwy::SetSupportedTargetsForTest(target); }

int64_t laneTargetInUse() { return HWY_DYNAMIC_DISPATCH(TargetOf)(); }

} // namespace cx
#endif
