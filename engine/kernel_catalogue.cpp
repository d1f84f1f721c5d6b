// Which kernel rows read cells away from the centre, found by probing the
// catalogue itself, so that the answer cannot drift from it: a generation
// whose kernel slots all read only the three centre cells skips the
// gathering of the 27 cells around each updated cell.
#include <array>

#include "engine/cell.h"

namespace cx {

namespace {

// Nine cells of each plane, all `base`, but cell `cell` of plane `plane`
// flipped (cell 0 is the centre, never flipped here).
Hood<Nine> probe(uint8_t base, int plane, int cell) {
    Hood<Nine> h;
    for (Nine* n : {&h.N, &h.P, &h.D})
        for (uint8_t& v : n->v) v = base;
    if (plane >= 0) {
        Nine* n = plane == 0 ? &h.N : plane == 1 ? &h.P : &h.D;
        n->v[cell] = static_cast<uint8_t>(base ^ 0xFF);
    }
    return h;
}

// The results a row gives for one neighbourhood: plain, and folded into a
// running value with all bits and with none.
std::array<int32_t, 3> results(const Hood<Nine>& h, int32_t row) {
    int32_t all = -1, none = 0;
    const bool fAll = foldValue(h, row, all), fNone = foldValue(h, row, none);
    return {kernelValue(h, row), fAll ? all : 1, fNone ? none : 1};
}

// Whether row `row` reads a cell of plane `plane` (0 CellNow, 1 CellPrev,
// 2 CellPrev2) but the centre; any plane where `plane` is -1.
bool rowReadsAround(int32_t row, int plane = -1) {
    static const std::array<std::array<bool, 3>, 158> table = [] {
        std::array<std::array<bool, 3>, 158> t{};
        for (int32_t k = 0; k < 158; ++k)
            for (uint8_t base : {uint8_t{0}, uint8_t{0xFF}}) {
                const auto plain = results(probe(base, -1, 0), k);
                for (int pl = 0; pl < 3; ++pl)
                    for (int cell = 1; cell < 9; ++cell)
                        if (results(probe(base, pl, cell), k) != plain) t[static_cast<size_t>(k)][pl] = true;
            }
        return t;
    }();
    if (row < 0 || row >= 158) return false;
    const auto& planes = table[static_cast<size_t>(row)];
    return plane < 0 ? planes[0] || planes[1] || planes[2] : planes[plane];
}

} // namespace

bool historyReadAround(const Program& p, const SlotRows& r) {
    const MorphRows m(p);
    for (int32_t row : {r.first, r.r17, r.fold18, r.r32, r.r283, r.fold284, r.r285, r.r61, r.r171, r.r68, r.r359,
                        r.r60, r.r145, r.r301, r.r121, r.r292, r.r226, r.r227, r.r229, r.r86, r.fold87, r.r88, r.r15,
                        m.offset, m.index, m.gate, m.mask})
        if (rowReadsAround(row, 1) || rowReadsAround(row, 2)) return true;
    // the sparse test's variants 5 to 10 sample CellPrev around the cell
    const int32_t sel = p.Fine[307];
    return sel >= 5 && sel <= 10;
}

bool slotsReadAround(const SlotRows& r) {
    for (int32_t row : {r.r17, r.fold18, r.r32, r.r283, r.fold284, r.r285, r.r61, r.r171, r.r68, r.r359, r.r60,
                        r.r145, r.r301, r.r121, r.r292, r.r226, r.r227, r.r229, r.r86, r.fold87, r.r88, r.r15})
        if (rowReadsAround(row)) return true;
    return false;
}

} // namespace cx
