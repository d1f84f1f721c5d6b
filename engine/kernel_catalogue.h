// How the kernel selectors map their values to rows of the kernel catalogue,
// and how far the kernel phases reach from a lattice cell. Pure functions of
// the parameters: nothing here touches a plane.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/arith.h"
#include "program/program.h"

namespace cx {

// "No row": the selection value runs nothing.
constexpr int32_t NoRow = -1;

// ---- low cases of the kernel slots (the rest of 2..157 runs the row of the
// same number; 68, 69 and every value outside 2..157 run nothing) ----------

// Slot of OrxSel61: 1 is the cell itself, 2 the byte sum of the cell in
// CellNow and CellPrev.
constexpr int32_t slotRow61(int32_t k) { return k == 1 ? 2 : k == 2 ? 155 : k; }
// Slot of OrxSel301: 3 is the cell itself, 2 runs nothing.
constexpr int32_t slotRow301(int32_t k) { return k == 3 ? 2 : k == 2 ? NoRow : k; }
// Slots of OrxSel121 and OrxSel292: 0 and 1 are the cell itself, 2 is
// CellNow Xor CellPrev2 at the cell.
constexpr int32_t slotRowCentre(int32_t k) { return k == 0 || k == 1 ? 2 : k == 2 ? 66 : k; }

// The catalogue row a kernel number runs: its own number for 2..157 but 68
// and 69, NoRow for every other number.
constexpr int32_t catalogueRow(int32_t k) { return k >= 2 && k <= 157 && k != 68 && k != 69 ? k : NoRow; }

// The rows the kernel slots and fold slots run in one generation, taken
// once from their selectors so that a cell skips every slot that runs
// nothing. The three flags are the selector values 1 with a fixed result.
struct SlotRows {
    explicit SlotRows(const Program& p) {
        const auto& f = p.Fine;
        auto absRow = [&f](int n) { return catalogueRow(wrapAbs(f[n])); };
        first = catalogueRow(f[381]);
        r17 = absRow(17);
        zero17 = wrapAbs(f[18]) == 1;
        fold18 = absRow(18);
        r32 = catalogueRow(f[32]);
        r283 = absRow(283);
        fold284 = absRow(284);
        r285 = absRow(285);
        r61 = catalogueRow(slotRow61(wrapAbs(f[61])));
        r171 = absRow(171);
        r68 = absRow(68);
        one359 = wrapAbs(f[359]) == 1;
        r359 = absRow(359);
        r60 = catalogueRow(f[60]);
        r145 = catalogueRow(f[145]);
        r301 = catalogueRow(slotRow301(wrapAbs(f[301])));
        r121 = catalogueRow(slotRowCentre(wrapAbs(f[121])));
        r292 = catalogueRow(slotRowCentre(wrapAbs(f[292])));
        r226 = absRow(226);
        r227 = absRow(227);
        r229 = absRow(229);
        r86 = absRow(86);
        fold87 = absRow(87);
        r88 = absRow(88);
        zero15 = wrapAbs(f[15]) == 1;
        r15 = absRow(15);
        sign17 = sgn(f[18]) * sgn(f[17]);
        sign15 = sgn(f[15]);
        sign229 = sgn(f[229]);
        sign226 = sgn(f[226]);
        sign227 = sgn(f[227]);
        sign283 = sgn(f[283]);
        sign285 = sgn(f[285]);
        sign359 = sgn(f[359]);
    }
    int32_t first, r17, fold18, r32, r283, fold284, r285, r61, r171, r68, r359, r60, r145, r301, r121, r292, r226,
        r227, r229, r86, fold87, r88, r15;
    bool zero17, one359, zero15;
    // the signs (-1, 0 or 1) the slots' results are multiplied by
    int32_t sign17, sign15, sign229, sign226, sign227, sign283, sign285, sign359;
};

// True when a slot after the first (2 to 23) runs a kernel that reads any
// cell but the three centres (engine/kernel_catalogue.cpp).
bool slotsReadAround(const SlotRows& r);

// True when a kernel of the generation may read CellPrev or CellPrev2 at a
// cell but its own: a kernel row of a slot, a fold or a morph select that
// reads around the centre in either plane, or a sparse test that samples
// CellPrev (engine/kernel_catalogue.cpp). Otherwise, where the slots take
// only the three centres (not ScanPlan::slotsAround), a cell's own bytes of
// the two planes are read by that cell alone.
bool historyReadAround(const Program& p, const SlotRows& r);

// ---- the morph selects' maps -------------------------------------------------

// MorphOffsetSel and MorphIndexSel (absolute values): 0 and 1 the cell
// itself, 2 CellNow Xor CellPrev2, 3..93 the row of the same number,
// 94..107 the single cells and centre pairs (rows 144..157).
constexpr int32_t morphRowOffsetIndex(int32_t v) {
    if (v == 0 || v == 1) return 2;
    if (v == 2) return 66;
    if (v >= 3 && v <= 93) return v == 68 || v == 69 ? NoRow : v;
    if (v >= 94 && v <= 107) return v + 50;
    return NoRow;
}

// MorphGateSel and SparseMaskSel for 2..107 (0 and 1 are the value 0, which
// the selects handle themselves).
constexpr int32_t morphRowGateMask(int32_t v) {
    switch (v) {
    case 2: case 4: return 4;
    case 3: case 5: return 5;
    case 6: case 7: case 34: case 72: return 6;
    case 38: return 37;
    case 65: return 63;
    case 66: return 64;
    case 68: case 69: return NoRow;
    default: break;
    }
    if (v >= 93 && v <= 96) return v - 80;
    if (v >= 97 && v <= 107) return v - 49;
    if (v >= 8 && v <= 92) return v;
    return NoRow;
}

// True when a MorphGateSel or SparseMaskSel value reads the planes.
constexpr bool morphGateMaskReads(int32_t v) { return morphRowGateMask(v) != NoRow; }

// The morph selects' rows of one generation, taken once before the scan.
struct MorphRows {
    explicit MorphRows(const Program& p) {
        const auto& f = p.Fine;
        offset = morphRowOffsetIndex(wrapAbs(f[297]));
        indexSel = wrapAbs(f[298]);
        index = morphRowOffsetIndex(indexSel);
        gateZero = f[316] == 0 || f[316] == 1;
        gate = morphRowGateMask(f[316]);
        maskZero = f[384] == 1;
        mask = morphRowGateMask(f[384]);
    }
    int32_t offset, indexSel, index, gate, mask;
    bool gateZero, maskZero; // the select gives 0 without reading
};

// ---- reach -----------------------------------------------------------------------

// The farthest distance, along x or y, at which the kernel slots, the fold
// slots and the morph selects read from a lattice cell this generation: the
// kernel distance Zoom, and the two morph distances where their selects read.
inline int64_t kernelReach(const Program& p) {
    const int32_t zoom = p.Fine[295];
    int64_t r = std::llabs(static_cast<long long>(zoom));
    if (morphGateMaskReads(p.Fine[316]))
        r = std::max<int64_t>(r, std::llabs(static_cast<long long>(wrapMul(p.Fine[317], zoom))));
    if (morphGateMaskReads(p.Fine[384]))
        r = std::max<int64_t>(r, std::llabs(static_cast<long long>(wrapMul(p.Fine[385], zoom))));
    return r;
}

} // namespace cx
