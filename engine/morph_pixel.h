// The per-cell phases that read the kernels but run no slot: the morph
// selects and the pixel of an updated cell, and the passive branch of a
// cell that is not updated.
//
// engine/cell.h calls these phases in order; the kernels they select are in
// engine/kernel_slots.h.
#pragma once
#include <cstdint>

#include "engine/cell_scan.h"
#include "engine/kernel_catalogue.h"
#include "engine/kernel_slots.h"

namespace cx {

// 12. The passive branch: only CellNext at the cell may change.
template <bool Unchecked>
inline void PassiveCellStep(CellScan<Unchecked>& s, int32_t x, int32_t y) {
    const auto& f = s.p.Fine;
    const RunState& rs = s.rs;
    if (const int32_t skip = f[393]; skip != 0) s.next().set(x, y, skip);
    if (rs.chkFast1 != 1 && rs.chkFast2 != 1) return;
    const int32_t cC = s.prev().get(x, y);
    if (rs.chkFast1 == 1 && cC != 0) s.next().set(x, y, s.next().get(x, y) + 1);
    if (rs.chkFast2 == 1) s.next().set(x, y, s.next().get(x, y) + cC);
}

// ---- the morph selects and the pixel -----------------------------------------------

// 4. MorphOffset, MorphIndex, MorphGate and SparseMask, for an updated cell.
// A selection value that runs nothing leaves its value as it was.
template <bool Unchecked>
inline void MorphSelects(CellScan<Unchecked>& s, int32_t x, int32_t y) {
    const auto& f = s.p.Fine;
    RunState& rs = s.rs;
    const int32_t zoom = f[295];
    const KernelAt q(x, y, zoom);

    const MorphRows& m = s.morph;
    // row 2, the cell itself, is what the selectors' low values choose
    auto kernel = [&](int32_t row) { return row == 2 ? static_cast<int32_t>(s.now().get(x, y)) : OrxKernel(s, row, q); };

    // MorphOffset: absolute, no reduction
    if (m.offset != NoRow) {
        const int32_t v = kernel(m.offset);
        if (v >= 0) rs.MorphOffset = v;
    }
    // MorphIndex: absolute; 2..107 reduced by MorphMod
    if (m.index != NoRow) {
        const int32_t v = kernel(m.index);
        if (v >= 0) rs.MorphIndex = m.indexSel >= 2 ? s.rules.morphMod.modSmall(v) : v;
    }
    // MorphGate (signed, 0 and 1 give 0) and SparseMask (signed, 1 gives 0,
    // 0 runs nothing), each at its own distance; rows reduced by MorphMod
    auto gateMask = [&](int32_t row, int32_t distParam, int32_t& result) {
        if (row == NoRow) return;
        const int32_t v = OrxKernel(s, row, KernelAt(x, y, wrapMul(f[distParam], zoom)));
        if (v >= 0) result = s.rules.morphMod.modSmall(v);
    };
    if (m.gateZero) rs.MorphGate = 0;
    else gateMask(m.gate, 317, rs.MorphGate);
    if (m.maskZero) rs.SparseMask = 0;
    else gateMask(m.mask, 385, rs.SparseMask);
}

// 11. The pixel of an updated cell: its colour from the palette, drawn into
// the memory bitmap when the draw gate opens and again by the repeat rule.
// The palette and ColMinOff are read at every pixel: the colour keys change
// them during a run.
template <bool Unchecked>
inline void PixelColour(CellScan<Unchecked>& s, int32_t x, int32_t y) {
    const Program& p = s.p;
    const auto& f = p.Fine;
    RunState& rs = s.rs;
    const int32_t colMinOff = p.ColMinOff;

    if (wrapAbs(f[298]) >= 2) {
        const int32_t z = f[231] == 0 ? 1 : 0;
        const int32_t mix = imod(rs.RuleVal, 2) - z * imod(rs.RuleCounter, 2);
        rs.MorphIndex = s.rules.morphMod.modSmall(wrapAbs(wrapAdd(wrapMul(mix, colMinOff), rs.MorphIndex)));
    }
    // a palette size of 1 leaves index 0 whatever the sum
    const int32_t index =
        s.rules.colourMod.divisor() == 1
            ? 0
            : s.rules.colourMod.modSmall(wrapAbs(wrapAdd(wrapMul(rs.MorphIndex ^ rs.RuleVal, colMinOff), rs.MorphOffset)));
    const int32_t colour = p.ArrayColour[index]; // outside 0..7: "Subscript out of range"

    // the draw gate and the repeat rule draw the same pixel in the same colour
    bool drawn = (rs.MorphGate ^ rs.MorphIndex) == 1;
    if (const int32_t repeat = f[221]; repeat != 0)
        drawn = drawn || (repeat == 1 && rs.MorphIndex > 0) || (repeat == 2 && rs.RuleVal != 0);
    s.mem.setPixelIf(drawn, x, y, colour);
}

} // namespace cx
