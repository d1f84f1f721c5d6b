// The floor of the start-up settings: the update of a lattice cell written
// out as the rule pipeline reduces for them, in plain scalar code, so that
// the benchmark can time what the work of one generation costs at least and
// a test can hold it against the engine's CellNext at every lattice cell.
//
// With the start-up settings every optional term of the pipeline is off or
// folds to a constant (the weight row is all 0, the counter restarts at 0 in
// every cell, RuleMix is 0, every divisor but three is 1 or 10^9 over values
// far below it), no phase writes CellNow, and the only write is the main
// write at the cell itself. What remains reads the nine sampled cells of
// CellNow and the centre of CellPrev:
//
//   passive (the Or of the nine sampled cells is 0): CellNext keeps its cell
//   o    = (((cA Or cC) Mod 99) Xor cA) Mod 99      (the first kernel slot)
//   hit  = ((b And o) + b Mod 99) Mod (99 + cA And 1) = 1, for each of the
//          eight ring cells b
//   v    = ((cA = 255) + 2 x hits) Mod 9            (each hit: v = (v + 2) Mod 9)
//   next = v x v Mod (cA + 5)
//
// None of it can raise, and every value stays far inside 32 bits. It holds
// for these settings only: any other setting may turn on a term it leaves
// out.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/plane.h"
#include "program/program.h"

namespace cx::bench {

// The next value of one updated or passive cell: n[0..7] the ring cells of
// CellNow in the custom neighbourhood, n[8] its centre entry, cA and cC the
// cell itself in CellNow and CellPrev; `next` is CellNext's cell as it
// stands.
inline uint8_t startupNext(const uint8_t n[9], uint32_t cA, uint32_t cC, uint8_t next) {
    if ((n[0] | n[1] | n[2] | n[3] | n[4] | n[5] | n[6] | n[7] | n[8]) == 0) return next;
    const uint32_t o = (((cA | cC) % 99) ^ cA) % 99;
    uint32_t hits = 0;
    // the two divisors as constants, so that neither takes a division
    if (cA & 1) {
        for (int k = 0; k < 8; ++k) hits += ((n[k] & o) + n[k] % 99) % 100 == 1;
    } else {
        for (int k = 0; k < 8; ++k) hits += ((n[k] & o) + n[k] % 99) % 99 == 1;
    }
    const uint32_t v = ((cA == 255 ? 1u : 0u) + 2 * hits) % 9;
    const uint32_t square = v * v, d = cA + 5; // square <= 64
    return static_cast<uint8_t>(square < d ? square : square % d);
}

// The lattice of one generation: columns 0, step ... colLimit, rows 0, step
// ... rowLimit, as the scan takes them from the canvas size and the pitch.
struct Lattice {
    int32_t colLimit, rowLimit, step;
};

// One generation of the floor over the program's planes: reads CellNow,
// CellPrev and, for passive cells, nothing else; writes the next value of
// every updated lattice cell into `out`, a buffer laid out as the planes are
// (plane offsets), which must hold CellNext's cells for the passive ones to
// be right. The three planes share their bounds, and the custom
// neighbourhood lies inside them from every lattice cell (true of the
// start-up settings).
inline void startupPass(const Program& p, const Lattice& l, uint8_t* out) {
    const CellPlane& now = p.CellNow;
    const ptrdiff_t origin = static_cast<ptrdiff_t>(now.offset(0, 0));
    const ptrdiff_t stride = now.stride();
    const uint8_t* a = now.bytes().data() + origin;
    const uint8_t* c = p.CellPrev.bytes().data() + origin;
    uint8_t* o = out + origin;
    ptrdiff_t nb[9];
    for (int k = 0; k <= 8; ++k) nb[k] = p.DstOffset[2 * k] * stride + p.DstOffset[2 * k + 1];
    for (int32_t x = 0; x <= l.colLimit; x += l.step)
        for (int32_t y = 0; y <= l.rowLimit; y += l.step) {
            const ptrdiff_t i = x * stride + y;
            const uint8_t* cell = a + i;
            const uint8_t n[9] = {cell[nb[0]], cell[nb[1]], cell[nb[2]], cell[nb[3]], cell[nb[4]],
                                  cell[nb[5]], cell[nb[6]], cell[nb[7]], cell[nb[8]]};
            o[i] = startupNext(n, cell[0], c[i], o[i]);
        }
}

} // namespace cx::bench
