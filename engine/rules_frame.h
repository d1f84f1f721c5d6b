// What the rule phases of the cell scan take once per generation: the rule
// tables of the snapshot as hit sets, the custom neighbourhood, the frame
// edges, the divisors, the tables derived from them and the FreakSpread
// pattern. All of it is constant while one generation is scanned (handlers
// run only in the yield before it), so it is taken here once instead of at
// every cell. The choice of forms that rests on it is the plan's
// (engine/scan_plan.h).
#pragma once
#include <cstdint>

#include "platform/errors.h"
#include "platform/table.h"

namespace cx {

class Program;
struct RunState;

// A nine-entry rule table as a set: a value hits the table when it equals
// one of its entries.
class RuleSet {
public:
    void assign(const Table<int32_t, 0, 8>& t);
    bool hits(int32_t v) const {
        if (static_cast<uint32_t>(v) <= 8) return (small_ >> v) & 1u;
        for (int i = 0; i < nOther_; ++i)
            if (other_[i] == v) return true;
        return false;
    }
    // hits for a cell value, without a branch on it (cell values fall at
    // random on both sides of 8)
    bool hitsByte(uint8_t v) const { return (bytes_[v >> 6] >> (v & 63)) & 1u; }

private:
    uint32_t small_ = 0;   // bit v: v (0..8) is an entry
    uint64_t bytes_[4] = {}; // bit v: v (0..255) is an entry
    int32_t other_[9] = {}; // the entries outside 0..8, each once
    int nOther_ = 0;
};

// \ and Mod by a divisor that is fixed for a generation, with the results
// and errors of idiv and imod (a zero divisor raises Division by zero, the
// most negative value by -1 raises Overflow) but without a hardware
// division: the remainder and quotient of the magnitudes come from a
// precomputed reciprocal, exact for every 32-bit operand.
class ConstDiv {
public:
    ConstDiv() = default;
    explicit ConstDiv(int32_t d)
        : d_(d), ud_(d < 0 ? 0u - static_cast<uint32_t>(d) : static_cast<uint32_t>(d)),
          m_(ud_ > 1 ? UINT64_MAX / ud_ + 1 : 0) {}
    int32_t divisor() const { return d_; }
    // |divisor|, the bound of every remainder's magnitude
    uint32_t magnitude() const { return ud_; }
    // Whether mod and div can raise at all: only a divisor of 0, or of -1
    // with the most negative value.
    bool canRaise() const { return static_cast<uint32_t>(d_) + 1u <= 1u; }

    // mod without the multiplications when a already lies in 0..d-1
    int32_t modSmall(int32_t a) const {
        if (a >= 0 && a < d_) return a;
        return mod(a);
    }

    int32_t mod(int32_t a) const {
        check(a);
        const uint32_t r = magMod(mag(a));
        return a < 0 ? static_cast<int32_t>(0u - r) : static_cast<int32_t>(r);
    }
    // mod for a divisor that cannot raise (canRaise() false), without the test
    int32_t modNoCheck(int32_t a) const {
        const uint32_t r = magMod(mag(a));
        return a < 0 ? static_cast<int32_t>(0u - r) : static_cast<int32_t>(r);
    }
    // The remainder of an unsigned value by |divisor| (not 0)
    uint32_t remainderOf(uint32_t u) const { return magMod(u); }
    // div without the multiplication when a already lies in 0..|d|-1
    int32_t divSmall(int32_t a) const {
        if (a >= 0 && static_cast<uint32_t>(a) < ud_) return 0;
        return div(a);
    }
    int32_t div(int32_t a) const {
        check(a);
        const uint32_t ua = mag(a);
        const uint32_t q = ud_ == 1 ? ua : static_cast<uint32_t>((static_cast<U128>(m_) * ua) >> 64);
        return (a < 0) != (d_ < 0) ? static_cast<int32_t>(0u - q) : static_cast<int32_t>(q);
    }

private:
    __extension__ typedef unsigned __int128 U128;
    static uint32_t mag(int32_t a) { return a < 0 ? 0u - static_cast<uint32_t>(a) : static_cast<uint32_t>(a); }
    // One test for both divisors that can raise (0 and -1, that is d + 1
    // being 0 or 1), the rest only for them.
    void check(int32_t a) const {
        if (__builtin_expect(static_cast<uint32_t>(d_) + 1u <= 1u, 0)) {
            if (d_ == 0) raise(ErrDivZero);
            if (a == INT32_MIN) raise(ErrOverflow);
        }
    }
    uint32_t magMod(uint32_t ua) const {
        const uint64_t low = m_ * ua;
        return static_cast<uint32_t>((static_cast<U128>(low) * ud_) >> 64);
    }

    int32_t d_ = 0;
    uint32_t ud_ = 0;
    uint64_t m_ = 0;
};

// One FreakSpread pattern: the cell it reads (of CellNext or of CellNow) and
// the cell of CellNow it writes, both in units of Zoom from the current cell.
struct FreakMove {
    bool valid = false;
    bool fromNext = false;
    int8_t sdx = 0, sdy = 0, tdx = 0, tdy = 0;
};
// The pattern of number n (1..154 but 12); not valid for any other number.
FreakMove freakPattern(int32_t n);

struct RulesFrame {
    RulesFrame(const Program& p, const RunState& rs);

    RuleSet Sin, Xtra, Simple, Simple1, Junk, CW, CW1, Xtra2, Spark, Swt, Itemp2, Cell2, Cell, Freak, Survival,
        Birth, ReBirth, Death, Cell3;

    // The custom neighbourhood in pixels (pair 8 is the centre).
    int32_t dx[9] = {}, dy[9] = {};
    // The ordinary neighbours 0..7 whose flag is on, in ascending order.
    int8_t nbOn[8] = {};
    int nbOnCount = 0;
    // The centre is visited (NbOn8 green And chkOrxA).
    bool centreOn = false;

    // The frame writes: skipped as a whole, or the edges of the chosen set
    // (edgeSetValid false: the set leaves FrameEdgeHit as it is).
    bool frameSkip = false;
    bool edgeSetValid = false;
    bool edgeLeft = false, edgeTop = false, edgeRight = false, edgeBottom = false;
    int32_t rightEdge = 0, bottomEdge = 0;

    // The divisors of this generation that most updated cells use, by
    // parameter number (NbTestMod is HitMod plus the cell's lowest bit).
    ConstDiv counterMod, hitValueMod, nbTestModEven, nbTestModOdd, weightCount, weightIdxMixMod, nbHashMod,
        hitQuotDiv, hitRemMod, scoreMixMod, hitMixMod, finalMod, finalQuotDiv, finalRemMod, mainMixMod,
        mainHMixMod, mixIndexMod, frameMixMod, zoneMixMod, zoneFinalMod;
    ConstDiv lifeMod[4]; // survival, birth, rebirth, death
    const RuleSet* lifeSet[4] = {}; // Survival, Birth, ReBirth, Death
    const Table<int32_t, 0, 8>* lifeMix[4] = {}; // SurviveMix, BirthMix, ReBirthMix, DeathMix
    // and the divisors of the rarer terms, the same way
    ConstDiv simpleMixMod, cwMixMod216, cwMixMod222, swtMixMod, swtMod, valTestMod, rndMixMod, rndMod, sparkMixMod,
        alMod, bmMod;
    // the pixel's: MorphMod and the palette size
    ConstDiv morphMod, colourMod;

    // b Mod HitValueMod for every cell value b (filled when HitValueMod is
    // not 0)
    bool hitValueRemOn = false;
    int32_t hitValueRem[256] = {};
    // The weight of every hit where the weight row is fixed (the plan's
    // WeightFixed): its first entry.
    int32_t weightValue = 0;
    // The Main write's divisor by cell value where its other parts are
    // fixed for the generation (the plan's MainDivTable), and whether no
    // entry is 0 or -1 (the remainder cannot raise).
    int32_t mainDiv[256] = {};
    bool mainDivNoRaise = false;

    // FreakSpread: the chosen pattern and the pitch it is scaled by.
    FreakMove freak;
    int32_t zoom = 0;
};

} // namespace cx
