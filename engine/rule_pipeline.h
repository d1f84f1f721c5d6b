// The rule pipeline of an updated cell, steps 1 to 16 (score, weights and
// hit tests, the neighbour iteration and its hash, the value steps), one
// function a step (rules::Pipeline), run in order by RulePipeline.
//
// engine/cell.h runs it after the morph selects. All cell formulas use the
// program's 32-bit arithmetic (engine/rule_arith.h): sums and products wrap,
// \ and Mod raise on a zero divisor. Where a formula has more than one
// remainder or quotient they are taken in the order the formula is written,
// so that the error a run ends with does not depend on the compiler.
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/cell_scan.h"
#include "engine/hit_test.h"
#include "engine/lean_plan.h"
#include "engine/rule_arith.h"
#include "engine/rules_frame.h"
#include "engine/run_state.h"
#include "engine/scan_plan.h"
#include "platform/arith.h"
#include "program/program.h"

namespace cx {

namespace rules {

// The values one updated cell carries through the pipeline. The kept ones
// are loaded from the run state at the start and stored back at the end.
struct PipeCell {
    int32_t cA, cC, cD;
    int32_t val;     // RuleVal
    int32_t counter; // RuleCounter
    int32_t ruleMix, orxSum, parityHit, score, ifWeight, simpleHit, weightScale;
    int32_t nbTestOffset, nbTestXor;
    const ConstDiv* nbTestMod; // HitMod + (cA And 1)
    // RuleMix Mod WeightIdxMixMod, taken at its first use in the cell
    // (RuleMix is fixed by then; a zero divisor raises at that same use)
    int32_t mixIndex;
    bool mixIndexTaken;
};

// The ten small terms, added to the score or the value; `rv0` is the
// RuleVal0 the ScoreValMod term takes. Both targets may be one variable.
inline void smallTerms(const int32_t* F, const PipeCell& c, int32_t zoneVal, int32_t rv0, int32_t& score,
                       int32_t& val) {
    if (F[347] != 0) score = add(score, mul(F[347], c.parityHit));
    if (F[352] != 0) val = add(val, mul(F[352], c.parityHit));
    if (F[165] != 0) score = add(score, mul(c.cA ^ 1, F[165]));
    if (F[116] != 0) score = add(score, mul(F[116], c.cA));
    if (F[392] != 0) score = add(score, mul(F[392], zoneVal));
    if (F[294] != 0) score = add(score, mul(c.cA & 1, F[294]));
    if (F[170] != 1) score = add(score, imod(rv0, F[170]));
    if (F[124] != 1) score = add(score, mul(sub(F[124], 1), c.cC & 1));
    if (F[169] != 1) score = add(score, mul(c.cD & 1, sub(F[169], 1)));
    if (F[290] != 0) val = add(val, mul(c.cA & 1, F[290]));
}

// The six comparison terms of parameters first .. first + 5 (cC < cA,
// cA < cC, cA = cC, cD < cA, cA < cD, cA = cD), those switched on added to
// acc in that order.
inline int32_t cmpTerms(const int32_t* F, int first, const PipeCell& c, int32_t acc) {
    const bool holds[6] = {c.cC < c.cA, c.cA < c.cC, c.cA == c.cC, c.cD < c.cA, c.cA < c.cD, c.cA == c.cD};
    for (int i = 0; i < 6; ++i)
        if (F[first + i] != 0) acc = add(acc, cmpTerm(holds[i], F[first + i]));
    return acc;
}

// The weight row lookup of the neighbour iteration and the wild step.
inline int32_t weightAt(const Program& p, const RulesFrame& fr, int32_t s) {
    return p.WeightTab[fr.weightCount.mod(wrapAbs(s))];
}

// The hits among `count` neighbours (onByte(i) the byte of the i-th) of a
// cell whose test values are unsigned (hits::unsignedSums), counted without
// a branch (hits fall on the neighbours at random); a remainder here is
// never negative, so a negative target never hits.
template <class OnByte>
[[gnu::always_inline]] inline int unsignedHits(OnByte onByte, int count, const int32_t* valueRem, uint32_t mask,
                                               uint32_t x, uint32_t offset, uint32_t target, const ConstDiv& d) {
    return hits::count(count, [&](int i) {
        const uint32_t b = onByte(i);
        return hits::unsignedRemainder(b, mask, x, static_cast<uint32_t>(valueRem[b]), offset, d) == target;
    });
}
// The same for the neighbours at centre[steps[i]] of an unchecked scan's
// cell, out of line: in the full form's updated cell the cell's other values
// take the registers, and the loop's constants would be loaded from memory
// at every neighbour; one call a cell costs less.
[[gnu::noinline]] inline int unsignedHitsAt(const PlaneByte* centre, const ptrdiff_t* steps, int count,
                                           const int32_t* valueRem, uint32_t mask, uint32_t x, uint32_t offset,
                                           uint32_t target, const ConstDiv& d) {
    return unsignedHits([&](int i) -> uint32_t { return static_cast<uint8_t>(centre[steps[i]]); }, count, valueRem,
                        mask, x, offset, target, d);
}

// The hashing of the neighbour iteration for one cell.
struct NbHash {
    const Program& p;
    const RulesFrame& fr;
    const ScanPlan& pl;
    const int32_t* F;
    RunState& rs;
    PipeCell& c;
    int32_t cellWeight;
    int32_t fixedWeight; // the weight of every hit where the row is fixed (ScanPlan::weightFixed)

    int32_t X() const { return mul(F[30], c.val) ^ F[378]; }
    int32_t C() const { return mul(F[31], c.counter); }
    int32_t M() const {
        if (!c.mixIndexTaken) {
            c.mixIndex = fr.weightIdxMixMod.mod(c.ruleMix);
            c.mixIndexTaken = true;
        }
        return c.mixIndex;
    }
    int32_t L(int32_t s) const { return mul(weightAt(p, fr, s), c.weightScale); }
    int32_t G() const { return mul(F[11], c.val) ^ F[386]; }
    int32_t P() const { return mul(F[8] ^ c.val ^ c.cA, rs.chkMainOff); }
    // V(h), with the counter before its advance
    int32_t V(int32_t h) const {
        const int32_t q = fr.hitQuotDiv.div(h);
        const int32_t r = fr.hitRemMod.mod(h);
        return add(mul(F[360], c.counter), h, q, r);
    }
    // V(h) of a hash value, which lies within the hash divisor: the quotient
    // and the remainder that this range decides are taken as decided.
    int32_t hashedV(int32_t h) const {
        const int32_t q = pl.hashQuotZero ? 0 : fr.hitQuotDiv.div(h);
        const int32_t r = pl.hashRemZero ? 0 : pl.hashRemSelf ? h : fr.hitRemMod.mod(h);
        return add(mul(F[360], c.counter), h, q, r);
    }
    void advance() { c.counter = add(c.counter, F[14], cellWeight); }

    // The hit test's remainder for a neighbour value b (0..255), as the
    // rule is written (engine/hit_test.h).
    int32_t test(int32_t b) const {
        const int32_t bm = pl.hitValueTable ? fr.hitValueRem[b] : fr.hitValueMod.mod(b);
        return hits::remainder(hits::moving(b, rs.OrxVal17, c.nbTestXor, bm), c.nbTestOffset, *c.nbTestMod);
    }
    bool hitValue(int32_t r) const { return r == (rs.OrxVal68 ^ 1); }

    // w of an ordinary hit: one lookup, or three chained ones.
    int32_t ordinaryWeight(bool chained) const {
        if (pl.weightFixed) return fixedWeight;
        const int32_t cc = C(), m = M(), xx = X();
        const int32_t s = add(cc, m, xx, c.ifWeight);
        if (!chained) return L(s);
        const int32_t w1 = L(s);
        const int32_t w2 = L(add(w1, s));
        return L(add(w2, s));
    }
    // w of a centre hit: the term M enters only the first two chained lookups.
    int32_t centreWeight(bool chained) const {
        if (pl.weightFixed) return fixedWeight;
        if (!chained) {
            const int32_t cc = C(), xx = X();
            return L(add(cc, xx, c.ifWeight));
        }
        const int32_t cc = C(), m = M(), xx = X();
        const int32_t s = add(cc, m, xx, c.ifWeight);
        const int32_t w1 = L(s);
        const int32_t w2 = L(add(w1, s));
        return L(add(w2, cc, xx, c.ifWeight));
    }

    // Inlined: called for most neighbours of an updated cell, and a call
    // would pass the cell's values through memory.
    [[gnu::always_inline]] void ordinaryHit(bool chained) {
        const int32_t w = ordinaryWeight(chained);
        const int32_t h = fr.nbHashMod.mod(add(G(), c.score, w, P()));
        c.val = hashedV(h);
        advance();
    }

    // The number of ordinary neighbours that hit, in a generation in which
    // no hit test can raise (ScanPlan::hitsCounted); onByte(i) is the byte of the i-th
    // neighbour whose flag is on. The tests read neither the value nor the
    // counter, so all of them can run before the first hash; counted without
    // a branch, as hits fall on the neighbours at random.
    template <class OnByte>
    [[gnu::always_inline]] int countHits(OnByte onByte) const {
        const ConstDiv& d = *c.nbTestMod;
        const int32_t target = rs.OrxVal68 ^ 1, mask = rs.OrxVal17, x = c.nbTestXor, offset = c.nbTestOffset;
        if (hits::unsignedSums(x, offset))
            return unsignedHits(onByte, fr.nbOnCount, fr.hitValueRem, static_cast<uint32_t>(mask),
                                static_cast<uint32_t>(x), static_cast<uint32_t>(offset),
                                static_cast<uint32_t>(target), d);
        int n = 0;
        for (int i = 0; i < fr.nbOnCount; ++i) {
            const int32_t b = static_cast<int32_t>(onByte(i));
            n += hits::remainderNoCheck(hits::moving(b, mask, x, fr.hitValueRem[b]), offset, d) == target;
        }
        return n;
    }
    // The same for an unchecked scan's cell, the neighbours at
    // centre[steps[i]], the unsigned test out of line (unsignedHitsAt).
    [[gnu::always_inline]] int countHitsAt(const PlaneByte* centre, const ptrdiff_t* steps) const {
        const int32_t x = c.nbTestXor, offset = c.nbTestOffset;
        if (hits::unsignedSums(x, offset))
            return unsignedHitsAt(centre, steps, fr.nbOnCount, fr.hitValueRem, static_cast<uint32_t>(rs.OrxVal17),
                                  static_cast<uint32_t>(x), static_cast<uint32_t>(offset),
                                  static_cast<uint32_t>(rs.OrxVal68 ^ 1), *c.nbTestMod);
        return countHits([&](int i) -> uint32_t { return static_cast<uint8_t>(centre[steps[i]]); });
    }

    // n ordinary hits in a generation of the folded form (ScanPlan::hashFolded): each
    // sets the value to (value + k) Mod m, k the score plus the fixed weight,
    // m the positive hash divisor, and advances the counter. After the first
    // hit the value lies in (-m, m). Where adding k cannot wrap, a value that
    // is not negative stays so, and the remaining j hits leave
    // (value + j (k Mod m)) Mod m: one remainder for all of them where that
    // sum stays within 32 bits (m up to 2^29 and at most eight hits). That
    // common case runs without a branch on n, which varies from cell to cell
    // at random.
    [[gnu::always_inline]] void foldedHits(int n) { foldedHits(n, FoldStep::of(fr.nbHashMod, add(c.score, fixedWeight))); }
    // The same with k and what it decides taken beforehand.
    [[gnu::always_inline]] void foldedHits(int n, const FoldStep& st) {
        const ConstDiv& hm = fr.nbHashMod;
        const uint32_t um = static_cast<uint32_t>(hm.divisor());
        const int32_t k = st.k;
        const bool noWrap = st.noWrap;
        // the first hit's value (taken for nothing where there is no hit)
        int32_t v = hm.modNoCheck(add(c.val, k));
        if (st.oneRemainder && v >= 0) {
            const uint32_t km = st.km;
            const uint32_t more = static_cast<uint32_t>(n > 0 ? n - 1 : 0);
            // v and k Mod m below m, at most seven steps: below 2^32
            v = static_cast<int32_t>(hm.remainderOf(static_cast<uint32_t>(v) + more * km));
            c.val = n > 0 ? v : c.val;
        } else if (n > 0) {
            int i = 1;
            if (noWrap) {
                for (; i < n && v < 0; ++i) v = hm.modNoCheck(add(v, k));
                for (; i < n; ++i) {
                    // v and k Mod m both below m: their sum fits in 32 bits unsigned
                    const uint32_t t = static_cast<uint32_t>(v) + st.km;
                    v = static_cast<int32_t>(t >= um ? t - um : t);
                }
            } else {
                for (; i < n; ++i) v = hm.modNoCheck(add(v, k));
            }
            c.val = v;
        }
        c.counter = add(c.counter, mul(n, add(F[14], cellWeight)));
    }

    // One centre visit: A with the second O-weight row, B with the first.
    [[gnu::always_inline]] void centre(bool visitB, bool chained, int32_t centreValue, int32_t nbOnes) {
        c.val = add(c.val, mul(F[311], nbOnes));
        c.counter = add(c.counter, mul(F[312], nbOnes));
        if (F[32] == 1) rs.OrxVal32 = test(centreValue);
        if (!hitValue(rs.OrxVal32)) {
            c.val = add(c.val, F[364]);
            return;
        }
        const int32_t nt = rs.chkNT;
        if (nt == 1) {
            const int32_t w = pl.weightFixed ? fixedWeight : L(add(C(), X(), c.ifWeight));
            int32_t r;
            if (!visitB) {
                const int32_t d = p.DissTab[imod(wrapAbs(c.val), 8)];
                r = modBillion(add(add(w, d, mul(F[178], c.val), mul(F[177], c.cA)), sub(F[179], 1)));
            } else {
                const int32_t t = p.CenterTab[imod(wrapAbs(c.val), 8)];
                r = modBillion(add(add(w, t, mul(F[101], c.val) ^ F[387], mul(F[83], c.cA)), sub(F[90], 1)));
            }
            c.val = V(r);
            advance();
        } else if (nt == 0) {
            const int32_t w = centreWeight(chained);
            const int32_t k = visitB ? F[90] : (chained ? F[179] : F[90]);
            const int32_t h = fr.nbHashMod.mod(add(add(w, G(), P(), k), sub(c.score, 1)));
            const int32_t v = hashedV(h);
            advance();
            if (!visitB) {
                const int32_t d = p.DissTab[imod(wrapAbs(v), 8)];
                c.val = modBillion(add(d, mul(F[178], v), mul(F[177], c.cA), sub(F[179], 1)));
            } else {
                const int32_t t = p.CenterTab[imod(wrapAbs(v), 8)];
                c.val = modBillion(add(t, mul(F[101], v) ^ F[387], mul(F[83], c.cA)));
            }
        }
    }
};

// The two weighted lookups of the CW rows (the score's and the value's
// forms share their shape): one into CCWeightTab by CW1Tab, one into
// CWeightTab by CWTab.
inline int32_t cwTerm(const Program& p, const int32_t* F, bool viaCW1, int32_t i, int32_t scale) {
    return viaCW1 ? mul(p.CCWeightTab[i], scale) ^ F[373] : mul(p.CWeightTab[i], scale) ^ F[377];
}

} // namespace rules

// 5. The rule pipeline, steps 1 to 16: the raw new value RuleVal of an
// updated cell, with the first write of CellNext in the Xtra step. Lean: the
// lean form (engine/lean_plan.h), without the optional terms, which are off.
// One step a function, in the order RulePipeline runs them; the cell's
// values pass from step to step in c.
namespace rules {

template <bool Unchecked, bool Lean>
struct Pipeline {
    CellScan<Unchecked>& s;
    const int32_t x, y;
    RunState& rs;
    const Program& p;
    const RulesFrame& fr;
    const ScanPlan& pl;
    const LeanPlan& lp;
    const int32_t* F;
    // the neighbours; unchecked, from the address of the cell's own byte,
    // taken once
    const PlaneByte* centreByte = nullptr;
    PipeCell c{};
    int32_t rv0 = 0;  // RuleVal0, from step 11 on
    int32_t junk = 0; // JunkValue, from step 15 on

    Pipeline(CellScan<Unchecked>& scan, int32_t atX, int32_t atY)
        : s(scan), x(atX), y(atY), rs(scan.rs), p(scan.p), fr(scan.rules), pl(scan.plan), lp(scan.plan.lean),
          F(scan.p.Fine.data()) {
        if constexpr (Unchecked) centreByte = s.now().cell(x, y);
        c.val = rs.RuleVal;
    }

    // An optional term (PipeTerm) runs where the plan has it on; the lean
    // form runs only where none is on, and is compiled without them.
    bool on(PipeTerm t) const {
        if constexpr (Lean) return false;
        else return pl.terms.has(t);
    }
    int32_t nb(int k) const {
        if constexpr (Unchecked) return static_cast<uint8_t>(centreByte[s.nbStep[k]]);
        else return neighbour(s, s.now(), x, y, k);
    }
    // the byte of the i-th neighbour whose flag is on (RulesFrame::nbOn)
    uint32_t onByte(int i) const {
        if constexpr (Unchecked) return static_cast<uint8_t>(centreByte[s.nbOnStep[i]]);
        else return static_cast<uint32_t>(nb(fr.nbOn[i]));
    }

    // Step 1: inputs, OrxSum, parity, counter, cell weight
    // (the lean form takes OrxSum only where a rule value takes it)
    [[gnu::always_inline]] void inputs() {
        if (!Lean || lp.orxSumUsed) c.orxSum = orxSumOf(rs);
        c.cD = s.prev2().get(x, y);
        c.cC = s.prev().get(x, y);
        c.cA = s.now().get(x, y);
        c.parityHit = (c.cD ^ c.cC ^ c.cA) == F[349] ? 1 : 0;
        c.counter = rs.RuleCounter;
        if (F[231] == 0) c.counter = 0;
        else if (F[231] == 1) c.counter = modBillion(c.counter);
        else c.counter = fr.counterMod.mod(c.counter);
        if (F[113] != 0) rs.CellWeight = mul(F[113], c.cA);
    }

    // Step 2: the score starts from the BOTH term
    [[gnu::always_inline]] void bothTerm() {
        c.score = 0;
        c.ifWeight = 0;
        if (on(PipeTerm::Both)) {
            int32_t bothCount = 0, bothSum = 0;
            for (int k = 0; k <= 8; ++k) {
                const int32_t n = nb(k);
                if (n == 1 && p.BothCountGreen[k] == 1) ++bothCount;
                bothSum = add(bothSum, mul(p.BothSumGreen[k], n));
            }
            const int32_t sumPart = imod(add(bothSum, F[417]), F[414]);
            const int32_t countPart = add(absMod(add(F[416], bothCount), F[415]), mul(mul(F[413], bothCount), bothCount));
            c.score = mul(mul(sumPart, countPart), F[412]);
        }
    }

    // Step 3: the BM count
    [[gnu::always_inline]] void bmCount() {
        if (on(PipeTerm::BmCount)) {
            int32_t n = 0;
            for (int k = 0; k <= 8; ++k)
                if (nb(k) == 1 && p.BMGreen[k] == 1) ++n;
            rs.BMCount = fr.bmMod.mod(n);
        }
    }

    // Step 4: the WEIGHT-2 term and the small terms
    [[gnu::always_inline]] void weight2AndSmallTerms() {
        if (on(PipeTerm::Weight2)) {
            const int32_t j =
                fr.rndMod.mod(wrapAbs(add(mul(F[223], c.cD), mul(F[351], c.cC), F[379] ^ c.cA, mul(F[291], rs.NbCount))));
            c.score = add(c.score, mul(p.RndWeightTab[j], add(mul(F[299], c.cA), F[289])) ^ c.cA);
        }
        if (on(PipeTerm::SmallTerms)) smallTerms(F, c, rs.ZoneVal, rs.RuleVal0, c.score, c.val);
    }

    // Step 5: RuleMix, the Simple test, the score's reduction, WeightScale
    [[gnu::always_inline]] void mixAndScore() {
        if (Lean && lp.mixFixed)
            c.ruleMix = lp.mix;
        else
            c.ruleMix = add(mul(F[367], c.orxSum), mul(F[168], rs.OrxVal227), mul(F[166], rs.OrxVal229),
                            mul(F[167], rs.OrxVal226));
        c.simpleHit = fr.Simple.hitsByte(static_cast<uint8_t>(c.cA));
        if (Lean && lp.mixFixed && !lp.simpleMix.raises) {
            // without a branch: the hits fall on the cells at random
            const int32_t term = add(lp.simpleMix.value, add(F[346], 1));
            c.val = add(c.val, c.simpleHit ? term : 0);
        } else if (c.simpleHit) {
            c.val = add(c.val, fr.simpleMixMod.mod(c.ruleMix), add(F[346], 1));
        }
        // (the lean form's score may be the same at every cell: LeanPlan)
        if (!(Lean && lp.scoreFixed)) c.score = modBillion(add(F[8], mul(F[111], c.orxSum), c.score));
        c.weightScale = add(mul(F[65], c.cA), F[219]);
    }

    // Step 6: the CW weights
    [[gnu::always_inline]] void cwWeights() {
        if (on(PipeTerm::CwWeights)) {
            const int32_t base = add(add(mul(F[305], rs.NbCount), mul(F[350], c.parityHit), F[355]),
                                     mul(F[369], c.orxSum), mul(F[355], c.simpleHit));
            const int32_t scale = add(mul(F[66], c.cA), F[67]);
            rs.CwBase = base;
            rs.CwScale = scale;
            const int32_t residue = ((c.cD + c.cC + c.cA) & 255) % 9;
            if (rs.chkWMore != 0) {
                const int32_t sq = (c.cA * c.cA) & 255, cube = (c.cA * c.cA * c.cA) & 255;
                if (fr.CW1.hits(residue)) {
                    const int32_t i1 = absMod(add(sq, base, fr.cwMixMod222.mod(c.ruleMix)), 8);
                    const int32_t m2 = fr.cwMixMod216.mod(c.ruleMix);
                    const int32_t i2 = absMod(add(cube, base, p.CWeightTab[i1], m2), 8);
                    c.score = add(c.score, cwTerm(p, F, true, i2, scale));
                }
                if (fr.CW.hits(residue)) {
                    const int32_t i1 = absMod(add(sq, base, fr.cwMixMod216.mod(c.ruleMix)), 8);
                    const int32_t m2 = fr.cwMixMod222.mod(c.ruleMix);
                    const int32_t i2 = absMod(add(cube, base, p.CCWeightTab[i1], m2), 8);
                    c.score = add(c.score, cwTerm(p, F, false, i2, scale));
                }
            } else {
                if (fr.CW1.hits(residue)) {
                    const int32_t i = absMod(add(mul(add(c.cA, 1), c.score), base, fr.cwMixMod216.mod(c.ruleMix)), 8);
                    c.score = add(c.score, cwTerm(p, F, true, i, scale));
                }
                if (fr.CW.hits(residue)) {
                    const int32_t i = absMod(add(fr.cwMixMod222.mod(c.ruleMix), base, c.cA, c.score), 8);
                    c.score = add(c.score, cwTerm(p, F, false, i, scale));
                }
            }
        }
    }

    // Step 7: score terms, the neighbour test values, comparisons, IfWeightSum
    [[gnu::always_inline]] void scoreTerms() {
        if (Lean && lp.scoreFixed) {
            c.score = lp.score;
        } else if (Lean && lp.mixFixed) {
            c.score = add(c.score, mul(F[306], rs.NbCount), lp.scoreMixTerm);
        } else {
            const int32_t mixTerm = fr.scoreMixMod.mod(c.ruleMix);
            c.score = add(c.score, mul(F[306], rs.NbCount), mul(mixTerm, rs.ScoreMixOn));
        }
        if (Lean && lp.offsetFixed) c.nbTestOffset = lp.nbTestOffset;
        else if (Lean && lp.mixFixed) c.nbTestOffset = add(lp.hitMix, rs.OrxVal15, rs.BMCount);
        else c.nbTestOffset = add(fr.hitMixMod.mod(c.ruleMix), rs.OrxVal15, rs.BMCount);
        c.nbTestXor = mul(rs.chkOrxC, rs.OrxVal17);
        c.nbTestMod = (c.cA & 1) ? &fr.nbTestModOdd : &fr.nbTestModEven;
        if (on(PipeTerm::ScoreCmp)) c.score = cmpTerms(F, 334, c, c.score);
        if (on(PipeTerm::IfWeightSum)) {
            if (F[73] != 0) c.ifWeight = mul(F[73], c.cA);
            if (F[348] != 0) c.ifWeight = add(c.ifWeight, mul(F[348], c.parityHit));
            if (F[300] != 0) c.ifWeight = modBillion(add(mul(F[300], c.score), c.ifWeight));
            if (F[310] != 0) c.ifWeight = add(c.ifWeight, mul(F[310], rs.NbCount));
            if (F[368] != 0) c.ifWeight = add(c.ifWeight, mul(F[368], c.orxSum));
            if (F[354] != 0) c.ifWeight = add(c.ifWeight, mul(F[354], c.simpleHit));
            if (F[318] != 0) c.ifWeight = add(c.ifWeight, F[318] ^ c.cA);
            if (F[388] != 0) c.ifWeight = add(c.ifWeight, mul(F[388], rs.NbOr));
            if (F[389] != 0) c.ifWeight = add(c.ifWeight, mul(F[389], rs.NbSum));
        }
    }

    // Step 8: the IF-WEIGHT term
    [[gnu::always_inline]] void ifWeightTerm() {
        if (on(PipeTerm::IfWeight)) {
            const int32_t cc = mul(F[31], c.counter);
            const int32_t m = fr.weightIdxMixMod.mod(c.ruleMix);
            c.score = add(c.score, mul(weightAt(p, fr, add(cc, m, c.ifWeight, mul(F[30], c.val) ^ F[378])), c.weightScale));
        }
    }

    // The hits counted before hashing (ScanPlan::hitsCounted); the full
    // form's unchecked scan counts out of line, the lean form (fewer values
    // kept through the cell) in line.
    [[gnu::always_inline]] int countedHits(const NbHash& h) const {
        if constexpr (Unchecked && !Lean) return h.countHitsAt(centreByte, s.nbOnStep);
        else return h.countHits([&](int i) { return onByte(i); });
    }

    // Step 9: the neighbour iteration (a grey chkWW switches it off);
    // the lean form's is folded and visits no centre
    [[gnu::always_inline]] void neighbourIteration() {
        if constexpr (Lean) {
            NbHash h{p, fr, pl, F, rs, c, rs.CellWeight, mul(fr.weightValue, c.weightScale)};
            int n = 0;
            if (lp.hitTable) {
                const uint8_t* good = lp.hitGood[c.cA & 1];
                const int32_t mask = rs.OrxVal17;
                n = hits::count(fr.nbOnCount, [&](int i) {
                    const uint32_t b = onByte(i);
                    return good[hits::moving(static_cast<int32_t>(b), mask, 0, lp.hitRem[b])];
                });
            } else {
                n = countedHits(h);
            }
            if (lp.stepFixed) h.foldedHits(n, lp.step);
            else h.foldedHits(n);
        } else if (rs.chkWW == 0 || rs.chkWW == 1) {
            const bool chained = rs.chkWW == 1;
            NbHash h{p, fr, pl, F, rs, c, rs.CellWeight, mul(fr.weightValue, c.weightScale)};
            if (fr.centreOn) h.centre(false, chained, F[32] == 1 ? nb(8) : 0, rs.NbOnes);
            if (pl.hitsCounted) {
                const int n = countedHits(h);
                if (pl.hashFolded) h.foldedHits(n);
                else
                    for (int i = 0; i < n; ++i) h.ordinaryHit(chained);
            } else {
                for (int i = 0; i < fr.nbOnCount; ++i) {
                    const int32_t r = h.test(nb(fr.nbOn[i]));
                    if (h.hitValue(r)) h.ordinaryHit(chained);
                }
            }
            if (fr.centreOn) h.centre(true, chained, F[32] == 1 ? nb(8) : 0, rs.NbOnes);
        }
    }

    // Step 10: repeated weight lookups
    [[gnu::always_inline]] void repeatedLookups() {
        if (on(PipeTerm::CwRepeat) && c.val != 0) {
            const int32_t base = rs.CwBase, scale = rs.CwScale;
            if (rs.chkWMore != 0) {
                if (fr.CW1.hits(res9(c.val))) {
                    const int32_t i1 = absMod(add(fr.cwMixMod222.mod(c.ruleMix), base, c.val), 8);
                    const int32_t m2 = fr.cwMixMod216.mod(c.ruleMix);
                    const int32_t i2 = absMod(add(p.CWeightTab[i1], m2, base, c.val), 8);
                    c.val = add(c.val, cwTerm(p, F, true, i2, scale));
                }
                if (fr.CW.hits(res9(c.val))) {
                    const int32_t i1 = absMod(add(fr.cwMixMod216.mod(c.ruleMix), base, c.val), 8);
                    const int32_t m2 = fr.cwMixMod222.mod(c.ruleMix);
                    const int32_t i2 = absMod(add(p.CCWeightTab[i1], m2, base, c.val), 8);
                    c.val = add(c.val, cwTerm(p, F, false, i2, scale));
                }
            } else {
                if (fr.CW1.hits(res9(c.val))) {
                    const int32_t i = absMod(add(mul(c.val, c.score), base, fr.cwMixMod216.mod(c.ruleMix)), 8);
                    c.val = add(c.val, cwTerm(p, F, true, i, scale));
                }
                if (fr.CW.hits(res9(c.val))) {
                    const int32_t i = absMod(add(fr.cwMixMod222.mod(c.ruleMix), base, c.val, c.score), 8);
                    c.val = add(c.val, cwTerm(p, F, false, i, scale));
                }
            }
        }
    }

    // Step 11: comparison terms, RuleVal0, value tests
    [[gnu::always_inline]] void valueTests() {
        if (on(PipeTerm::ValueCmp) && c.val != 0) c.val = cmpTerms(F, 340, c, c.val);
        rv0 = c.val;
        rs.RuleVal0 = rv0;
        if (F[361] != 0) c.val = modBillion(add(mul(F[361], c.counter), c.val));
        if (F[363] != 0 && c.val != 0) c.val = add(c.val, F[363]);
        c.val = fr.Simple1.hits(res9(c.val)) ? F[356] : c.val;
        if (fr.Swt.hits(res9(c.val))) {
            const int32_t sw = rs.OrxVal359;
            const int32_t m = Lean && lp.mixFixed ? lp.swtMix.of(fr.swtMixMod, c.ruleMix) : fr.swtMixMod.mod(c.ruleMix);
            int32_t prod = add(m, sw);
            prod = mul(prod, add(c.cD ^ c.cA, sw));
            prod = mul(prod, add(c.counter ^ c.cA, sw));
            prod = mul(prod, add(c.cC ^ c.cA, sw));
            prod = mul(prod, add(c.val ^ c.cA, sw));
            prod = mul(prod, add(c.cD ^ c.cC, sw));
            c.val = fr.swtMod.mod(wrapAbs(add(prod, c.val)));
        }
    }

    // Step 12: the small terms again, the second Simple test, scaling
    [[gnu::always_inline]] void scaling() {
        if (on(PipeTerm::SmallAgain)) smallTerms(F, c, rs.ZoneVal, rv0, c.val, c.val);
        if (on(PipeTerm::SimpleAgain) && fr.Simple.hits(res9(c.val))) c.val = add(c.val, F[346], 1);
        c.val = add(c.val, mul(F[353], c.simpleHit));
        if (F[319] != 1) c.val = modBillion(mul(F[319], c.val));
    }

    // Step 13: the AND mix, the cell term, the wild lookup
    [[gnu::always_inline]] void andMixAndWild() {
        if (on(PipeTerm::AndMix)) {
            const int32_t r0 = c.val;
            const int32_t r1 = modBillion(add(mul(r0 & c.score, F[320]), r0, mul(c.orxSum & r0, F[321])));
            const int32_t r2 =
                modBillion(add(mul(c.counter & r1, F[322]), mul(c.cC & r1, F[324]), r1, mul(r1 & c.cA, F[323])));
            const int32_t r3 = modBillion(
                add(mul(c.cD & r2, F[325]), r2, mul(add(c.cD & r2, c.cC & r2, r2 & c.cA), F[326])));
            c.val = r3;
        }
        if (F[63] != 0 && fr.valTestMod.mod(wrapAbs(c.val)) == 1) c.val = add(c.val, mul(F[63], c.cA));
        if (on(PipeTerm::Wild) && rv0 != 0) {
            const int32_t a = mul(F[30], c.val) ^ F[378];
            const int32_t b = mul(F[31], c.counter);
            if (rs.chkWW == 0) {
                c.val = add(c.val, mul(weightAt(p, fr, add(a, c.ifWeight, b)), c.weightScale));
            } else if (rs.chkWW == 1) {
                const int32_t w1 = mul(weightAt(p, fr, add(a, b, c.ifWeight)), c.weightScale);
                c.val = add(c.val, mul(weightAt(p, fr, add(add(w1, b), a, c.ifWeight, c.val)), c.weightScale));
            }
        }
    }

    // Step 14: the random-weight term, the zero fill, SinStep
    [[gnu::always_inline]] void randomWeightAndSin() {
        if (on(PipeTerm::RandomWeight)) {
            const int32_t m = fr.rndMixMod.mod(c.ruleMix);
            const int32_t sum = add(add(m, mul(F[351], c.parityHit)), F[379] ^ c.val, c.counter, mul(F[291], rs.NbCount));
            const int32_t j = fr.rndMod.mod(wrapAbs(sum));
            const int32_t w = mul(p.RndWeightTab[j], add(mul(F[299], c.cA), F[289]));
            c.val = add(c.val, w & c.val);
        }
        if ((F[220] != 0 || F[230] != 0) && c.val == 0) c.val = add(mul(c.cA & 1, F[230]), mul(F[220], c.cA));
        if (on(PipeTerm::Sin) && fr.Sin.hits(res9(rv0))) {
            const double v = std::sin(static_cast<double>(rv0)) * static_cast<double>(F[131]) * static_cast<double>(F[126]);
            const int32_t iv = toInt32(v);
            const int32_t q = idiv(iv, F[89]);
            c.val = modBillion(imod(add(q, c.val), F[91]));
        }
    }

    // Step 15: JunkStep and the final combination
    [[gnu::always_inline]] void junkAndFinal() {
        junk = 0;
        if (on(PipeTerm::Junk) && rv0 != 0) {
            const int32_t r = res9(rv0);
            if (!fr.Junk.hits(r)) {
                junk = F[362];
            } else {
                int32_t set = -1;
                const int32_t sel = F[287];
                if (sel < 9) {
                    const int32_t j = sub(r, sel);
                    if (j >= 0 && j <= 8) set = j;
                } else {
                    const int32_t j = absMod(rv0, sub(18, sel));
                    if (j >= 0 && j <= 8) set = j;
                }
                if (set >= 0) {
                    const int32_t lm = imod(rv0, F[273 + set]);
                    const int32_t l = add(add(mul(lm, F[246 + set]), mul(c.cA & 1, F[237 + set])),
                                          mul(F[264 + set], c.counter), mul(F[370], c.orxSum), mul(F[255 + set], c.cA));
                    const int32_t q = absMod(l, add(F[282], c.cA));
                    const int32_t zm = fr.zoneMixMod.mod(c.ruleMix);
                    junk = imod(add(add(rs.OrxVal283 & c.cA, zm), rs.OrxVal285, q, c.cA), F[286]);
                }
            }
            if (junk != 0) junk ^= F[372];
        }
        {
            const int32_t v = c.val;
            const int32_t first = fr.finalMod.modSmall(add(mul(F[210], junk), v, F[176] & v));
            const int32_t q = fr.finalQuotDiv.divSmall(v);
            const int32_t r = s.plan.finalRemZero ? 0 : fr.finalRemMod.mod(v);
            c.val = add(first, q, r);
        }
    }

    // Step 16: XtraStep, the first write of CellNext
    [[gnu::always_inline]] void xtraStep() {
        if (F[92] != 0 && fr.Xtra.hits(res9(rv0))) {
            if (imod(c.val, add(F[146], 1)) != 0)
                c.val = modBillion(add(mul(F[382] ^ c.val, add(F[92], 2)), F[20]));
            else
                c.val = imod(F[382] ^ c.val, add(F[24], F[92]));
            const int32_t q = idiv(c.val, F[115]);
            s.next().set(x, y, absMod(q, add(c.cA, F[172])));
        }
    }

    // The cell's values kept for the later phases and cells.
    [[gnu::always_inline]] void store() {
        rs.RuleVal = c.val;
        rs.RuleCounter = c.counter;
        rs.RuleMix = c.ruleMix;
        if (!Lean || lp.orxSumUsed) rs.OrxSum = c.orxSum;
        rs.ParityHit = c.parityHit;
        rs.RuleScore = c.score;
        rs.IfWeightSum = c.ifWeight;
        rs.SimpleHit = c.simpleHit;
        rs.WeightScale = c.weightScale;
        rs.JunkValue = junk;
    }
};

} // namespace rules

template <bool Unchecked, bool Lean = false>
inline void RulePipeline(CellScan<Unchecked>& s, int32_t x, int32_t y) {
    rules::Pipeline<Unchecked, Lean> pipe(s, x, y);
    pipe.inputs();
    pipe.bothTerm();
    pipe.bmCount();
    pipe.weight2AndSmallTerms();
    pipe.mixAndScore();
    pipe.cwWeights();
    pipe.scoreTerms();
    pipe.ifWeightTerm();
    pipe.neighbourIteration();
    pipe.repeatedLookups();
    pipe.valueTests();
    pipe.scaling();
    pipe.andMixAndWild();
    pipe.randomWeightAndSin();
    pipe.junkAndFinal();
    pipe.xtraStep();
    pipe.store();
}

} // namespace cx
