// The floor of the start-up settings: the update of a lattice cell written
// out as the rule pipeline reduces for them, in plain scalar code, so that
// the benchmark can time what the work of a generation costs at least and a
// test (tests/unit/floor_test.cpp) can hold it against the engine's CellNext
// at every lattice cell.
//
// With the start-up settings every optional term of the pipeline is off or
// folds away: the weight row is all 0, so every weight is 0; the counter
// restarts at 0 in every cell and RuleMix is 0; the quotients and
// remainders by 10^9 and by 1 leave the small values as they are or give 0;
// the hash step's remainder by 9 keeps the value in 0..8. No phase writes
// CellNow, and the only write of CellNext is the main write at the cell
// itself. What remains reads the nine sampled cells of CellNow and the
// centre of CellPrev (cA and cC the cell in CellNow and CellPrev):
//
//   passive (the Or of the nine sampled cells is 0): CellNext keeps its cell
//   o    = (((cA Or cC) Mod 99) Xor cA) Mod 99      (the kernel slots' OrxVal17)
//   hit  = ((b And o) + b Mod 99) Mod (99 + cA And 1) = 1, for each of the
//          eight ring cells b
//   v    = ((cA = 255) + 2 x hits) Mod 9            (each hit: v = (v + 2) Mod 9)
//   next = v x v Mod (cA + 5)
//
// No divisor can be 0, so nothing raises, and every value stays far inside
// 32 bits. It holds for these settings only: any other setting may turn on
// a term it leaves out.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/plane.h"
#include "program/program.h"

namespace cx::bench {

// b Mod 99 for every cell value b.
struct Mod99 {
    uint8_t r[256];
    constexpr Mod99() : r() {
        for (int b = 0; b < 256; ++b) r[b] = static_cast<uint8_t>(b % 99);
    }
};
inline constexpr Mod99 mod99{};

// The next value of one lattice cell: n[0..7] the ring cells of the custom
// neighbourhood in CellNow, n[8] its centre entry, cA and cC the cell itself
// in CellNow and CellPrev; `next` is CellNext's cell as it stands.
inline uint8_t startupNext(const uint8_t n[9], uint32_t cA, uint32_t cC, uint8_t next) {
    if ((n[0] | n[1] | n[2] | n[3] | n[4] | n[5] | n[6] | n[7] | n[8]) == 0) return next;
    const uint32_t o = mod99.r[mod99.r[cA | cC] ^ cA];
    // (b And o) + b Mod 99 is at most 98 + 98, so it leaves 1 by 99 + (cA
    // And 1) only when it is 1 or 100 + (cA And 1)
    const uint32_t second = 100 + (cA & 1);
    uint32_t hits = 0;
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) {
        const uint32_t t = (n[k] & o) + mod99.r[n[k]];
        hits += t == 1;
        hits += t == second;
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

// One generation of the floor over the program's planes: reads CellNow and
// CellPrev, and writes the next value of every lattice cell into `out`, a
// buffer laid out as the planes are, which holds CellNext's cells as they
// stand (a passive cell keeps its byte there). The planes share their
// bounds, and the custom neighbourhood lies inside them from every lattice
// cell (true of the start-up settings).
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
