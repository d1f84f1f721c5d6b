/*
 * Builds the rule data that a generation's cell scan reads: RuleSet::assign turns a nine-entry
 * table into bit sets for quick membership tests, freakPattern maps a FreakSpread number to a
 * source and target offset, and the RulesFrame constructor reads the Program and RunState once to
 * fill the rule sets, neighbourhood, frame edges, ConstDiv divisors and lookup tables. The pattern
 * table is built on the first freakPattern call and reused afterwards.
 */
#include "engine/rules_frame.h"

#include <array>

#include "engine/run_state.h"
#include "platform/arith.h"
#include "program/program.h"

namespace cx {

// All three forms are reset first, so a reused set keeps nothing from an earlier table.
void RuleSet::assign(const Table<int32_t, 0, 8>& t) {
    small_ = 0;
    nOther_ = 0;
    for (uint64_t& b : bytes_) b = 0;
    for (int32_t v : t) {
        // The unsigned cast turns negatives into huge values, so one compare tests 0..255; for
        // example, v = 70 sets bit 6 of bytes_[1], while v = -1 is skipped.
        if (static_cast<uint32_t>(v) <= 255) bytes_[v >> 6] |= uint64_t{1} << (v & 63);
        // Values 0..8 go only into small_, and every other value goes into other_, so values
        // 9..255 are in both bytes_ and other_.
        if (static_cast<uint32_t>(v) <= 8) {
            small_ |= 1u << v;
            continue;
        }
        bool seen = false;
        // Duplicates are kept once, so nine input entries never overflow the nine slots of other_.
        for (int i = 0; i < nOther_; ++i) seen = seen || other_[i] == v;
        if (!seen) other_[nOther_++] = v;
    }
}

namespace {

struct Offset {
    int8_t dx, dy;
};

// The source cells, in the order of the rows of both pattern tables, and
// the target cells, in the order of their columns.
constexpr Offset kSources[9] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
constexpr Offset kTargets[9] = {{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}, {-1, -1}, {1, 1}, {1, -1}, {-1, 1}};

// Pattern numbers by source row and target column; 0: no pattern. Patterns
// 1..81 read CellNext, 82..154 read CellNow. Two numbers share a cell with
// another pattern and are listed apart.
constexpr int16_t kFromNext[9][9] = {
    {1, 2, 3, 4, 5, 6, 7, 8, 9},          {10, 11, 0, 13, 14, 15, 16, 17, 18},
    {19, 20, 21, 22, 23, 24, 25, 26, 27}, {28, 29, 30, 31, 32, 33, 34, 35, 36},
    {37, 38, 39, 40, 41, 42, 43, 44, 45}, {46, 47, 48, 49, 50, 51, 52, 53, 54},
    {55, 56, 0, 58, 59, 60, 61, 62, 63},  {64, 65, 66, 67, 68, 69, 70, 71, 72},
    {73, 74, 75, 76, 77, 78, 79, 80, 81},
};
constexpr int16_t kFromNow[9][9] = {
    {0, 82, 83, 84, 85, 86, 87, 88, 89},          {90, 91, 0, 92, 93, 94, 95, 96, 97},
    {98, 99, 100, 101, 102, 103, 0, 104, 105},    {106, 107, 0, 108, 109, 110, 111, 112, 113},
    {114, 115, 116, 117, 118, 119, 120, 121, 0},  {122, 123, 124, 125, 126, 127, 128, 129, 130},
    {131, 132, 0, 134, 135, 0, 136, 137, 138},    {139, 140, 141, 142, 0, 143, 144, 145, 146},
    {147, 148, 149, 150, 151, 152, 153, 0, 154},
};
// 57 and 133 copy the cell itself to the cell below, as 3 and 83 do.
constexpr int16_t kSelfBelowNext = 57, kSelfBelowNow = 133;

std::array<FreakMove, 155> buildPatterns() {
    std::array<FreakMove, 155> all{};
    auto put = [&](int n, bool fromNext, int row, int col) {
        // The pattern number is the index, so the tables' numbers 1..154 land at their own slots.
        all[static_cast<size_t>(n)] = FreakMove{true, fromNext, kSources[row].dx, kSources[row].dy,
                                                kTargets[col].dx, kTargets[col].dy};
    };
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) {
            // A cell can carry both a CellNext and a CellNow number; 0 puts nothing.
            if (kFromNext[r][c]) put(kFromNext[r][c], true, r, c);
            if (kFromNow[r][c]) put(kFromNow[r][c], false, r, c);
        }
    // Row 0 and column 2 give source (0,0) and target (0,1), the cell itself copied below.
    put(kSelfBelowNext, true, 0, 2);
    put(kSelfBelowNow, false, 0, 2);
    return all;
}

} // namespace

FreakMove freakPattern(int32_t n) {
    // A static local is initialised once, on first call, by the language's rules.
    static const std::array<FreakMove, 155> patterns = buildPatterns();
    // Out-of-range numbers give a default FreakMove with valid false, as do 0 and 12, which no put
    // call fills.
    if (n < 0 || n > 154) return {};
    return patterns[static_cast<size_t>(n)];
}

RulesFrame::RulesFrame(const Program& p, const RunState& rs) {
    Sin.assign(p.SinTab);
    Xtra.assign(p.XtraTab);
    Simple.assign(p.SimpleTab);
    Simple1.assign(p.Simple1Tab);
    Junk.assign(p.JunkTab);
    CW.assign(p.CWTab);
    CW1.assign(p.CW1Tab);
    Xtra2.assign(p.Xtra2Tab);
    Spark.assign(p.SparkTab);
    Swt.assign(p.SwtTab);
    Itemp2.assign(p.Itemp2Tab);
    Cell2.assign(p.Cell2Tab);
    Cell.assign(p.CellTab);
    Freak.assign(p.FreakTab);
    Survival.assign(p.SurvivalTab);
    Birth.assign(p.BirthTab);
    ReBirth.assign(p.ReBirthTab);
    Death.assign(p.DeathTab);
    Cell3.assign(p.Cell3Tab);

    // DstOffset interleaves the pairs: k = 8 reads entries 16 and 17 as the centre.
    for (int k = 0; k <= 8; ++k) {
        dx[k] = p.DstOffset[2 * k];
        dy[k] = p.DstOffset[2 * k + 1];
    }
    for (int k = 0; k <= 7; ++k)
        if (p.NbGreen[k] != 0) nbOn[nbOnCount++] = static_cast<int8_t>(k);
    centreOn = (p.NbGreen[8] & rs.chkOrxA) != 0;

    const auto& F = p.Fine;
    frameSkip = F[301] == 1 && F[302] == 1 && F[327] == 0;
    // left, top, right, bottom for the sets 1..13
    static constexpr uint8_t kEdgeSets[14] = {0, 0xF, 0x1, 0x4, 0x2, 0x8, 0x3, 0x9, 0x6, 0xC, 0x7, 0xD, 0xB, 0xE};
    const int32_t set = F[304];
    edgeSetValid = set >= 1 && set <= 13;
    if (edgeSetValid) {
        // Bit 1 is left, 2 top, 4 right and 8 bottom; set 6 (0x3) gives left and top. With an
        // invalid set, the edge flags keep their false defaults.
        const uint8_t m = kEdgeSets[set];
        edgeLeft = m & 0x1;
        edgeTop = m & 0x2;
        edgeRight = m & 0x4;
        edgeBottom = m & 0x8;
    }
    // the scan only runs with both divisors non-zero
    if (F[308] != 0 && F[309] != 0) {
        rightEdge = wrapSub(idiv(rs.CanvasW, F[308]), rs.ColSlack);
        bottomEdge = wrapSub(idiv(rs.CanvasH, F[309]), rs.RowSlack);
    }

    counterMod = ConstDiv(F[231]);
    hitValueMod = ConstDiv(F[436]);
    hitValueRemOn = F[436] != 0;
    // This is filled only for a non-zero divisor, since mod by 0 would raise ErrDivZero.
    if (hitValueRemOn)
        for (int b = 0; b < 256; ++b) hitValueRem[b] = hitValueMod.mod(b);
    nbTestModEven = ConstDiv(F[22]);
    nbTestModOdd = ConstDiv(wrapAdd(F[22], 1));
    weightCount = ConstDiv(F[117]);
    weightIdxMixMod = ConstDiv(F[119]);
    nbHashMod = ConstDiv(F[9]);
    hitQuotDiv = ConstDiv(F[213]);
    hitRemMod = ConstDiv(F[212]);
    scoreMixMod = ConstDiv(F[218]);
    hitMixMod = ConstDiv(F[217]);
    finalMod = ConstDiv(F[10]);
    finalQuotDiv = ConstDiv(F[215]);
    finalRemMod = ConstDiv(F[214]);
    mainMixMod = ConstDiv(F[211]);
    mainHMixMod = ConstDiv(F[328]);
    mixIndexMod = ConstDiv(F[120]);
    frameMixMod = ConstDiv(F[302]);
    zoneMixMod = ConstDiv(F[144]);
    zoneFinalMod = ConstDiv(F[147]);
    for (int g = 0; g < 4; ++g) lifeMod[g] = ConstDiv(F[25 + g]);
    // Index g pairs lifeMod, lifeSet and lifeMix for the same rule.
    lifeSet[0] = &Survival, lifeSet[1] = &Birth, lifeSet[2] = &ReBirth, lifeSet[3] = &Death;
    lifeMix[0] = &p.SurviveMix, lifeMix[1] = &p.BirthMix, lifeMix[2] = &p.ReBirthMix, lifeMix[3] = &p.DeathMix;
    simpleMixMod = ConstDiv(F[191]);
    cwMixMod216 = ConstDiv(F[216]);
    cwMixMod222 = ConstDiv(F[222]);
    swtMixMod = ConstDiv(F[358]);
    swtMod = ConstDiv(F[357]);
    valTestMod = ConstDiv(F[64]);
    rndMixMod = ConstDiv(F[223]);
    rndMod = ConstDiv(F[303]);
    sparkMixMod = ConstDiv(F[371]);
    alMod = ConstDiv(F[437]);
    bmMod = ConstDiv(F[438]);
    morphMod = ConstDiv(F[132]);
    colourMod = ConstDiv(F[288]);

    weightValue = p.WeightTab[0];
    {
        // mainDiv[c] = |OrxVal145| + F[69] + c·F[293] with wrapping; with a fixedPart of 5 and
        // F[293] = 2, mainDiv[3] = 11. A single entry of 0 or -1 clears mainDivNoRaise.
        const int32_t fixedPart = wrapAdd(wrapAbs(rs.OrxVal145), F[69]);
        mainDivNoRaise = true;
        for (int32_t c = 0; c < 256; ++c) {
            mainDiv[c] = wrapAdd(fixedPart, wrapMul(c, F[293]));
            mainDivNoRaise = mainDivNoRaise && mainDiv[c] != 0 && mainDiv[c] != -1;
        }
    }

    // An F[139] with no pattern leaves freak invalid.
    freak = freakPattern(F[139]);
    zoom = F[295];
}

} // namespace cx
