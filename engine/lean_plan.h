// The lean form of an updated cell, and what it takes once per generation.
//
// In a generation in which none of the rule pipeline's optional terms is on
// (PipeTerm, engine/scan_plan.h), the neighbour iteration takes its folded
// form without a centre visit and chkOrxx is clear, the updated cell is
// compiled without those terms (UpdatedCell<F, true>); the plan decides it.
//
// The first updated cell of such a generation runs the full form. It brings
// every kernel slot that runs no kernel to the value its post-steps leave,
// and those post-steps leave it so at every later cell: such a slot holds
// still for the rest of the scan, and the lean form passes it over. Where
// RuleMix is made of such slots alone it holds still too, and the remainders
// of it that later cells take are taken once (prime), each only where its
// divisor cannot raise, so that a remainder that raises still raises at the
// cell that takes it.
#pragma once
#include <cstdint>

#include "engine/hit_test.h"
#include "engine/kernel_catalogue.h"
#include "engine/rules_frame.h"
#include "engine/run_state.h"
#include "engine/slot_groups.h"
#include "platform/arith.h"

namespace cx {

class Program;

// The sum of the kernel slots' values (OrxSum).
inline int32_t orxSumOf(const RunState& rs) {
    const int32_t v[] = {rs.OrxBase,  rs.OrxVal17,  rs.OrxVal32,  rs.OrxVal283, rs.OrxVal285, rs.OrxVal61,
                         rs.OrxVal171, rs.OrxVal68, rs.OrxVal359, rs.OrxVal60,  rs.OrxVal145, rs.OrxVal121,
                         rs.OrxVal292, rs.OrxVal226, rs.OrxVal227, rs.OrxVal229, rs.OrxVal86, rs.OrxVal88,
                         rs.OrxVal15};
    uint32_t s = 0; // the sum wraps, so its order does not matter
    for (int32_t x : v) s += static_cast<uint32_t>(x);
    return static_cast<int32_t>(s);
}

// A remainder of the fixed RuleMix, taken once where its divisor cannot
// raise (raises: it is taken at each use, where it raises).
struct FixedRemainder {
    int32_t value = 0;
    bool raises = true;
    void take(const ConstDiv& d, int32_t a) {
        raises = d.canRaise() && (d.divisor() == 0 || a == INT32_MIN);
        if (!raises) value = d.mod(a);
    }
    int32_t of(const ConstDiv& d, int32_t a) const { return raises ? d.mod(a) : value; }
};

// The step of the folded hash, k (the score plus the fixed weight), and what
// it decides for a positive hash divisor m: whether adding k can wrap, k Mod
// m, and whether the hits after the first take one remainder (no wrap, m up
// to 2^29: see NbHash::foldedHits).
struct FoldStep {
    int32_t k = 0;
    bool noWrap = false, oneRemainder = false;
    uint32_t km = 0;
    static FoldStep of(const ConstDiv& hashMod, int32_t k) {
        FoldStep st;
        const int32_t m = hashMod.divisor();
        st.k = k;
        st.noWrap = k >= 0 && k <= INT32_MAX - (m - 1);
        st.oneRemainder = st.noWrap && static_cast<uint32_t>(m) <= (1u << 29);
        if (st.noWrap) st.km = static_cast<uint32_t>(hashMod.modNoCheck(k));
        return st;
    }
};

struct LeanPlan {
    // The generation takes the lean form.
    bool on = false;
    // The first updated cell has run (the full form) and fixed what follows.
    bool primed = false;

    // Kernel slots with a post-step (and their groups) that hold still once
    // an updated cell has run them (SlotGroup::steady: no kernel runs and
    // the post-steps keep what they leave).
    bool steady5to7 = false, steady359 = false, steady226 = false, steady227 = false, steady229 = false,
         steady15 = false;

    // The kernel slots without a post-step or a fold (4, 8 .. 16, 22) that
    // run a kernel, in two lists: those that take the cell itself (catalogue
    // row 2, which most selectors' low values choose), and the others with
    // their rows. No kernel reads a slot's value, so these run in any order.
    int centreSlots = 0, kernelSlots = 0;
    int32_t RunState::*centreTo[11] = {};
    int32_t RunState::*kernelTo[11] = {};
    int32_t kernelRow[11] = {};
    // OrxVal86 with its fold (20, 21) does not hold still
    bool busy86 = false;

    // OrxSum enters the rule values (ScoreOrxSumW or RuleMix's share of it)
    // or the first kernel slot may change it after the last updated cell;
    // otherwise the lean form leaves it to the end of the scan (orxSumOf).
    bool orxSumUsed = true;
    // RuleMix is made of slots that hold still: the same at every cell.
    bool mixFixed = false;

    // Fixed by the first updated cell, where mixFixed.
    int32_t mix = 0;
    int32_t scoreMixTerm = 0; // ScoreMixMod's share, times ScoreMixOn
    int32_t hitMix = 0;       // HitMixMod's share
    FixedRemainder simpleMix, swtMix, sparkMix, freakMix;
    // The score, where RuleMix holds still and neither OrxSum nor NbCount
    // enters it (ScoreOrxSumW and its NbCount weight 0); and the folded
    // hash's step, where the fixed weight does not depend on the cell either
    // (a weight of 0, or no cell term in WeightScale).
    bool scoreFixed = false, stepFixed = false;
    int32_t score = 0;
    FoldStep step;
    // NbTestOffset, where OrxVal15 holds still too
    bool offsetFixed = false;
    int32_t nbTestOffset = 0;
    // The hit test by table (engine/hit_test.h), where the offset and the
    // target (OrxVal68 Xor 1) hold still and chkOrxC is clear: a neighbour b
    // hits when hitGood[cA And 1][(b And OrxVal17) + b Mod HitValueMod] is
    // 1, the sum being all of the test value that changes from cell to cell.
    bool hitTable = false;
    uint8_t hitGood[2][hits::MovingMax + 1] = {};
    uint8_t hitRem[256] = {}; // b Mod HitValueMod, 0..255 for every byte b

    // In a generation that takes the lean form (on, decided by the plan):
    // which slots hold still (of `groups`, where steady: the form that
    // passes them over is switched on), which values the first updated cell fixes (fixed) and
    // whether the hit test goes by table (table).
    void decide(const Program& p, const RunState& rs, const RulesFrame& fr, const SlotRows& r,
                const SlotGroups& groups, bool steady, bool fixed, bool table);
    // After the first updated cell: the values that hold still from now on.
    void prime(const Program& p, const RunState& rs, const RulesFrame& fr);
};

} // namespace cx
