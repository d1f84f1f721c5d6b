// The kernel catalogue's kernels and their fold variant over the cells
// around a lattice cell, and the 23 kernel slots that run them: the first
// slot (every lattice cell) and slots 2 to 23 with their post-steps (an
// updated cell), in their full and lean forms.
//
// engine/cell.h calls the slots in order.
// Parameters change only during the yield between generations, so within
// one scan each selector keeps one value: the kernel slots' rows are taken
// once when the scan begins (SlotRows), the other parameters are read from
// Fine when they are used.
#pragma once
#include <cstdint>
#include <cstring>

#include "engine/cell_scan.h"
#include "engine/kernel_catalogue.h"
#include "engine/slot_groups.h"

namespace cx {

// ---- cells around a lattice cell ---------------------------------------------

// The three columns and rows a kernel reads: the cell (x, y) and the cells
// one distance d to either side.
struct KernelAt {
    int32_t xm, x, xp, ym, y, yp;
    KernelAt(int32_t cx, int32_t cy, int32_t d)
        : xm(wrapSub(cx, d)), x(cx), xp(wrapAdd(cx, d)), ym(wrapSub(cy, d)), y(cy), yp(wrapAdd(cy, d)) {}
};

// One plane seen from a lattice cell; the compass names follow the canvas,
// y growing downward: nw is (-1, -1), sw is (-1, +1), ne is (+1, -1).
template <bool Unchecked>
struct Around {
    PlaneAccess<Unchecked> pl;
    const KernelAt& q;
    uint32_t c() const { return pl.get(q.x, q.y); }
    uint32_t nw() const { return pl.get(q.xm, q.ym); }
    uint32_t w() const { return pl.get(q.xm, q.y); }
    uint32_t sw() const { return pl.get(q.xm, q.yp); }
    uint32_t n() const { return pl.get(q.x, q.ym); }
    uint32_t s() const { return pl.get(q.x, q.yp); }
    uint32_t ne() const { return pl.get(q.xp, q.ym); }
    uint32_t e() const { return pl.get(q.xp, q.y); }
    uint32_t se() const { return pl.get(q.xp, q.yp); }
};

// The same nine cells taken once into a copy, for a cell whose kernels all
// read the same neighbourhood.
struct Nine {
    uint8_t v[9]; // c, nw, w, sw, n, s, ne, e, se
    uint32_t c() const { return v[0]; }
    uint32_t nw() const { return v[1]; }
    uint32_t w() const { return v[2]; }
    uint32_t sw() const { return v[3]; }
    uint32_t n() const { return v[4]; }
    uint32_t s() const { return v[5]; }
    uint32_t ne() const { return v[6]; }
    uint32_t e() const { return v[7]; }
    uint32_t se() const { return v[8]; }
};
template <bool Unchecked>
[[gnu::always_inline]] inline Nine copyOf(const Around<Unchecked>& a) {
    return Nine{{static_cast<uint8_t>(a.c()), static_cast<uint8_t>(a.nw()), static_cast<uint8_t>(a.w()),
                 static_cast<uint8_t>(a.sw()), static_cast<uint8_t>(a.n()), static_cast<uint8_t>(a.s()),
                 static_cast<uint8_t>(a.ne()), static_cast<uint8_t>(a.e()), static_cast<uint8_t>(a.se())}};
}

// CellNow, CellPrev and CellPrev2 around a cell, read either way.
template <class Cells>
struct Hood {
    Cells N, P, D;
};
template <bool Unchecked>
Hood<Around<Unchecked>> planesAround(CellScan<Unchecked>& s, const KernelAt& q) {
    return {{s.now(), q}, {s.prev(), q}, {s.prev2(), q}};
}
template <bool Unchecked>
[[gnu::always_inline]] inline Hood<Nine> copyAround(CellScan<Unchecked>& s, const KernelAt& q) {
    if constexpr (Unchecked) {
        // unchecked: every plane has the same bounds, so the nine cells lie
        // at the same byte distances from the centre in all three
        const ptrdiff_t dx = s.now().distance(static_cast<ptrdiff_t>(q.xp) - q.x, 0);
        const ptrdiff_t dy = s.now().distance(0, static_cast<ptrdiff_t>(q.yp) - q.y);
        auto nine = [&](const PlaneAccess<true>& pl) {
            const PlaneByte* c = pl.cell(q.x, q.y);
            auto at = [c](ptrdiff_t d) { return static_cast<uint8_t>(c[d]); };
            return Nine{{at(0), at(-dx - dy), at(-dx), at(-dx + dy), at(-dy), at(dy), at(dx - dy), at(dx), at(dx + dy)}};
        };
        return {nine(s.now()), nine(s.prev()), nine(s.prev2())};
    } else {
        const Hood<Around<Unchecked>> h = planesAround(s, q);
        return {copyOf(h.N), copyOf(h.P), copyOf(h.D)};
    }
}

// The centre cells of CellNow, CellPrev and CellPrev2 alone (the other
// cells 0), for kernels that read nothing else.
template <bool Unchecked>
[[gnu::always_inline]] inline Hood<Nine> centresAt(CellScan<Unchecked>& s, int32_t x, int32_t y) {
    // the other cells stay unset: no slot of the generation reads them
    Hood<Nine> h;
    h.N.v[0] = s.now().get(x, y);
    h.P.v[0] = s.prev().get(x, y);
    h.D.v[0] = s.prev2().get(x, y);
    return h;
}

enum class Op { Xor, Or, And };

template <Op op>
constexpr uint32_t join(uint32_t a, uint32_t b) {
    if constexpr (op == Op::Xor) return a ^ b;
    else if constexpr (op == Op::Or) return a | b;
    else return a & b;
}
template <Op op, class... T>
constexpr uint32_t joinAll(uint32_t a, T... rest) {
    ((a = join<op>(a, rest)), ...);
    return a;
}

// The cell sets of the catalogue, combined by one operator.
template <Op op, class A>
[[gnu::always_inline]] inline uint32_t ring8(const A& a) {
    return joinAll<op>(a.nw(), a.w(), a.sw(), a.n(), a.s(), a.ne(), a.e(), a.se());
}
template <Op op, class A>
[[gnu::always_inline]] inline uint32_t cross4(const A& a) {
    return joinAll<op>(a.n(), a.s(), a.w(), a.e());
}
template <Op op, class A>
[[gnu::always_inline]] inline uint32_t diag4(const A& a) {
    return joinAll<op>(a.nw(), a.sw(), a.ne(), a.se());
}
template <Op op, class A>
[[gnu::always_inline]] inline uint32_t sides6(const A& a) {
    return joinAll<op>(a.nw(), a.w(), a.sw(), a.ne(), a.e(), a.se());
}
// The same sets with the centre added.
template <Op op, class A>
[[gnu::always_inline]] inline uint32_t ring8c(const A& a) {
    return join<op>(a.c(), ring8<op>(a));
}
template <Op op, class A>
[[gnu::always_inline]] inline uint32_t cross4c(const A& a) {
    return join<op>(a.c(), cross4<op>(a));
}
template <Op op, class A>
[[gnu::always_inline]] inline uint32_t diag4c(const A& a) {
    return join<op>(a.c(), diag4<op>(a));
}

// ---- OrxKernel -------------------------------------------------------------------

// Kernel k of the catalogue over CellNow, CellPrev and CellPrev2 at the cells
// of q: a value 0..255, or -1 when k selects no kernel (68, 69 and every
// number outside 2..157). Reads the planes as they stand; writes nothing.
template <class Cells>
inline int32_t kernelValue(const Hood<Cells>& h, int32_t k) {
    const Cells &N = h.N, &P = h.P, &D = h.D;
    uint32_t v;
    switch (k) {
    // CellNow
    case 2: case 143: v = N.c(); break;
    case 3: case 149: v = N.c() ^ P.c(); break;
    case 4: case 67: v = ring8<Op::Xor>(N); break;
    case 5: case 29: case 70: v = cross4<Op::Xor>(N); break;
    case 6: case 71: v = diag4<Op::Xor>(N); break;
    case 7: case 146: v = N.c() | P.c(); break;
    case 8: case 73: v = ring8<Op::Or>(N); break;
    case 9: case 74: v = cross4<Op::Or>(N); break;
    case 10: case 75: v = diag4<Op::Or>(N); break;
    case 11: case 76: v = ring8c<Op::Xor>(N); break;
    case 12: case 77: v = cross4c<Op::Xor>(N); break;
    case 13: case 78: v = diag4c<Op::Xor>(N); break;
    case 14: v = ring8c<Op::Or>(N); break;
    case 15: case 79: v = cross4c<Op::Or>(N); break;
    case 16: case 80: case 136: v = diag4c<Op::Or>(N); break;
    // CellPrev
    case 17: case 35: v = ring8<Op::Xor>(P); break;
    case 18: case 30: case 36: case 60: v = cross4<Op::Xor>(P); break;
    case 19: case 37: v = diag4<Op::Xor>(P); break;
    case 20: case 39: v = ring8<Op::Or>(P); break;
    case 21: case 40: v = cross4<Op::Or>(P); break;
    case 22: case 41: v = diag4<Op::Or>(P); break;
    case 23: case 42: v = ring8c<Op::Xor>(P); break;
    case 24: case 43: v = cross4c<Op::Xor>(P); break;
    case 25: case 44: v = diag4c<Op::Xor>(P); break;
    case 26: case 45: v = ring8c<Op::Or>(P); break;
    case 27: case 46: v = cross4c<Op::Or>(P); break;
    case 28: case 47: v = diag4c<Op::Or>(P); break;
    case 31: v = cross4<Op::Xor>(N) ^ cross4<Op::Xor>(P); break;
    case 32: v = sides6<Op::Xor>(N); break;
    case 33: case 63: v = sides6<Op::Xor>(P); break;
    case 34: case 151: v = P.c() ^ D.c(); break;
    case 38: case 148: v = P.c() | D.c(); break;
    // CellPrev2
    case 48: case 81: v = ring8<Op::Xor>(D); break;
    case 49: case 61: case 82: v = cross4<Op::Xor>(D); break;
    case 50: case 83: v = diag4<Op::Xor>(D); break;
    case 51: case 84: v = ring8<Op::Or>(D); break;
    case 52: case 85: v = cross4<Op::Or>(D); break;
    case 53: case 86: v = diag4<Op::Or>(D); break;
    case 54: case 87: v = ring8c<Op::Xor>(D); break;
    case 55: case 88: v = cross4c<Op::Xor>(D); break;
    case 56: case 89: v = diag4c<Op::Xor>(D); break;
    case 57: case 90: v = ring8c<Op::Or>(D); break;
    case 58: case 91: v = cross4c<Op::Or>(D); break;
    case 59: case 92: v = diag4c<Op::Or>(D); break;
    case 62: v = cross4<Op::Xor>(P) ^ cross4<Op::Xor>(D); break;
    case 64: v = sides6<Op::Xor>(D); break;
    case 65: case 145: v = D.c(); break;
    case 66: case 150: v = N.c() ^ D.c(); break;
    case 72: case 147: v = N.c() | D.c(); break;
    // the And rows
    case 93: case 152: v = N.c() & P.c(); break;
    case 94: case 106: case 130: v = ring8<Op::And>(N); break;
    case 95: case 131: v = cross4<Op::And>(N); break;
    case 96: case 132: v = diag4<Op::And>(N); break;
    case 97: case 133: v = ring8c<Op::And>(N); break;
    case 98: case 134: v = cross4c<Op::And>(N); break;
    case 99: case 135: v = diag4c<Op::And>(N); break;
    case 100: case 107: case 112: case 124: v = ring8<Op::And>(P); break;
    case 101: case 113: v = cross4<Op::And>(P); break;
    case 102: case 114: v = diag4<Op::And>(P); break;
    case 103: case 115: v = ring8c<Op::And>(P); break;
    case 104: case 116: v = cross4c<Op::And>(P); break;
    case 105: case 117: v = diag4c<Op::And>(P); break;
    case 108: v = ring8<Op::And>(N) & ring8<Op::And>(P); break;
    case 109: v = sides6<Op::And>(N); break;
    case 110: case 127: v = sides6<Op::And>(P); break;
    case 111: case 154: v = P.c() & D.c(); break;
    case 118: case 125: case 137: v = ring8<Op::And>(D); break;
    case 119: case 138: v = cross4<Op::And>(D); break;
    case 120: case 139: v = diag4<Op::And>(D); break;
    case 121: case 140: v = ring8c<Op::And>(D); break;
    case 122: case 141: v = cross4c<Op::And>(D); break;
    case 123: case 142: v = diag4c<Op::And>(D); break;
    case 126: v = ring8<Op::And>(P) & ring8<Op::And>(D); break;
    case 128: v = sides6<Op::And>(D); break;
    case 129: case 153: v = N.c() & D.c(); break;
    // single cells and byte sums
    case 144: v = P.c(); break;
    case 155: v = (N.c() + P.c()) & 255u; break;
    case 156: v = (N.c() + D.c()) & 255u; break;
    case 157: v = (P.c() + D.c()) & 255u; break;
    default: return -1;
    }
    return static_cast<int32_t>(v);
}
template <bool Unchecked>
inline int32_t OrxKernel(CellScan<Unchecked>& s, int32_t k, const KernelAt& q) {
    return kernelValue(planesAround(s, q), k);
}

// ---- OrxFoldKernel ------------------------------------------------------------------

// Folds kernel k into the running value v of a fold slot's partner: v Xor
// the kernel for 2..92 and 143..157, so the bits above the low byte pass
// through; for 93..142 a fixed set of cells Xor (v And a masked set), which
// keeps only the low byte. Returns false, leaving v, when k runs no fold.
template <class Cells>
inline bool foldValue(const Hood<Cells>& h, int32_t k, int32_t& v) {
    if (k < 93 || k > 142) {
        const int32_t kern = kernelValue(h, k);
        if (kern < 0) return false;
        v ^= kern;
        return true;
    }
    const Cells &A = h.N, &C = h.P, &D = h.D;
    const uint32_t run = static_cast<uint32_t>(v);
    // fixed Xor (run And masked)
    auto fm = [run](uint32_t fixed, uint32_t masked) { return static_cast<int32_t>(fixed ^ (run & masked)); };
    switch (k) {
    case 93: v = fm(C.c(), A.c()); break;
    case 94: case 130: v = fm(0, ring8<Op::Xor>(A)); break;
    case 95: case 131: v = fm(A.n() ^ A.s(), A.w() ^ A.e()); break;
    case 96: case 132: v = fm(A.sw() ^ A.ne(), A.nw() ^ A.se()); break;
    case 97: case 133: v = fm(A.c(), ring8<Op::Xor>(A)); break;
    case 98: case 134: v = fm(A.c(), cross4<Op::Xor>(A)); break;
    case 99: case 135: v = fm(A.c(), diag4<Op::Xor>(A)); break;
    case 100: case 112: v = fm(0, ring8<Op::Xor>(C)); break;
    case 101: case 113: v = fm(C.n() ^ C.s(), C.w() ^ C.e()); break;
    case 102: case 114: v = fm(C.sw() ^ C.ne(), C.nw() ^ C.se()); break;
    case 103: case 115: v = fm(C.c(), ring8<Op::Xor>(C)); break;
    case 104: case 116: v = fm(C.c(), cross4<Op::Xor>(C)); break;
    case 105: case 117: v = fm(C.c(), diag4<Op::Xor>(C)); break;
    case 106: v = fm(0, cross4<Op::Xor>(A)); break;
    case 107: case 124: v = fm(0, cross4<Op::Xor>(C)); break;
    case 108: v = fm(cross4<Op::Xor>(C), cross4<Op::Xor>(A)); break;
    case 109: v = fm(A.w() ^ A.ne() ^ A.se(), A.nw() ^ A.sw() ^ A.e()); break;
    case 110: case 127: v = fm(C.w() ^ C.ne() ^ C.se(), C.nw() ^ C.sw() ^ C.e()); break;
    case 111: v = fm(D.c(), C.c()); break;
    case 118: case 137: v = fm(0, ring8<Op::Xor>(D)); break;
    case 119: case 138: v = fm(D.n() ^ D.s(), D.w() ^ D.e()); break;
    case 120: case 139: v = fm(D.sw() ^ D.ne(), D.nw() ^ D.se()); break;
    case 121: case 140: v = fm(D.c(), ring8<Op::Xor>(D)); break;
    case 122: case 141: v = fm(D.c(), cross4<Op::Xor>(D)); break;
    case 123: case 142: v = fm(D.c(), diag4<Op::Xor>(D)); break;
    case 125: v = fm(0, cross4<Op::Xor>(D)); break;
    case 126: v = fm(cross4<Op::Xor>(D), cross4<Op::Xor>(C)); break;
    case 128: v = fm(D.w() ^ D.ne() ^ D.se(), D.nw() ^ D.sw() ^ D.e()); break;
    case 129: v = fm(A.c(), D.c()); break;
    case 136: v = static_cast<int32_t>(A.c() | (run & diag4<Op::Or>(A))); break;
    default: return false; // not reached: 93..142 all have a form
    }
    return true;
}
template <bool Unchecked>
inline bool OrxFoldKernel(CellScan<Unchecked>& s, int32_t k, const KernelAt& q, int32_t& v) {
    return foldValue(planesAround(s, q), k, v);
}

// ---- the kernel slots -------------------------------------------------------------------

// A plain slot: the kernel of catalogue row `row` stored in `result`; a
// slot whose selector runs nothing (NoRow) keeps its value.
template <class Cells>
inline void runSlot(const Hood<Cells>& h, int32_t row, int32_t& result) {
    if (row == NoRow) return;
    const int32_t v = kernelValue(h, row);
    if (v >= 0) result = v;
}
// A fold slot: row `row` folded into `v`; NoRow leaves v.
template <class Cells>
inline void runFold(const Hood<Cells>& h, int32_t row, int32_t& v) {
    if (row != NoRow) foldValue(h, row, v);
}

// 1. The first kernel slot (signed selection), for every lattice cell.
template <bool Unchecked>
inline void OrxSlotFirst(CellScan<Unchecked>& s, int32_t x, int32_t y) {
    if (s.slots.first == NoRow) return;
    runSlot(planesAround(s, KernelAt(x, y, s.p.Fine[295])), s.slots.first, s.rs.OrxBase);
}

// The chkOrxx shortcut: the results of slots 4 to 23 follow OrxVal17.
inline void OrxShortcut(RunState& rs) {
    const int32_t v = rs.OrxVal17;
    rs.OrxVal86 = rs.OrxVal88 = wrapAbs(v);
    rs.OrxVal226 = rs.OrxVal229 = rs.OrxVal227 = rs.OrxVal121 = rs.OrxVal292 = rs.OrxVal145 = rs.OrxVal60 =
        rs.OrxVal15 = rs.OrxVal359 = rs.OrxVal68 = rs.OrxVal61 = rs.OrxVal171 = rs.OrxVal283 = rs.OrxVal32 = v;
}

// The slots whose kernel and post-step run the same in the full and the
// lean forms (the post-steps: engine/slot_groups.h).
// 5 and its fold 6, 7
template <class Cells>
inline void slots5to7(const Hood<Cells>& h, const SlotRows& r, RunState& rs) {
    runSlot(h, r.r283, rs.OrxVal283);
    slots::post283(rs, r);
    runFold(h, r.fold284, rs.OrxVal283);
    runSlot(h, r.r285, rs.OrxVal285);
    slots::post285(rs, r);
}
// 11
template <class Cells>
inline void slot11(const Hood<Cells>& h, const SlotRows& r, RunState& rs) {
    if (r.one359) rs.OrxVal359 = 1;
    else runSlot(h, r.r359, rs.OrxVal359);
    slots::post359(rs, r);
}
// 20 and its fold 21
template <class Cells>
inline void slots20to21(const Hood<Cells>& h, const SlotRows& r, RunState& rs) {
    runSlot(h, r.r86, rs.OrxVal86);
    runFold(h, r.fold87, rs.OrxVal86);
}
// 23, before its post-step
template <class Cells>
inline void slot23(const Hood<Cells>& h, const SlotRows& r, RunState& rs) {
    if (r.zero15) rs.OrxVal15 = 0;
    else runSlot(h, r.r15, rs.OrxVal15);
}

// 3. Kernel slots 2 to 23 with their post-steps, for an updated cell. A
// post-step runs whether or not its slot's selector ran a kernel, so a kept
// value is reduced and signed again. A group of slots that changes no value
// this generation (not SlotGroup::busy, engine/slot_groups.h) is passed over
// as a whole. The lean form (engine/lean_plan.h) passes over every group
// that holds still (SlotGroup::steady), and runs the slots without a
// post-step from the lists of those that run a kernel.
template <bool Unchecked, bool Lean = false>
inline void OrxSlots(CellScan<Unchecked>& s, int32_t x, int32_t y) {
    const auto& f = s.p.Fine;
    const int32_t* F = f.data();
    RunState& rs = s.rs;
    // every slot reads the same 27 cells at distance Zoom, and nothing
    // writes a plane between them: take them once, or only the three
    // centres when no slot of this generation reads more
    const Hood<Nine> h = s.plan.slotsAround ? copyAround(s, KernelAt(x, y, f[295])) : centresAt(s, x, y);

    const SlotRows& r = s.slots;
    // 2 and its fold 3
    runSlot(h, r.r17, rs.OrxVal17);
    rs.OrxVal17 = modFast(rs.OrxVal17, f[174]);
    if (r.zero17) rs.OrxVal17 = 0;
    else runFold(h, r.fold18, rs.OrxVal17);
    rs.OrxVal17 = modFast(rs.OrxVal17, f[175]);

    if constexpr (Lean) {
        // (the lean form runs only where chkOrxx is clear, after the first
        // updated cell. No post-step's remainder can raise there: its
        // divisor did not at the first cell, and its dividend, a kernel's
        // value times a sign or a remainder the post-step left, is never
        // the most negative value. So each post-step follows its slot.)
        const LeanPlan& lp = s.plan.lean;
        const int32_t c = static_cast<int32_t>(h.N.c());
        for (int i = 0; i < lp.centreSlots; ++i) rs.*lp.centreTo[i] = c;
        for (int i = 0; i < lp.kernelSlots; ++i) runSlot(h, lp.kernelRow[i], rs.*lp.kernelTo[i]);
        if (!lp.steady5to7) slots5to7(h, r, rs);
        if (!lp.steady359) slot11(h, r, rs);
        if (!lp.steady226) {
            runSlot(h, r.r226, rs.OrxVal226);
            slots::post226(rs, r, F);
        }
        if (!lp.steady227) {
            runSlot(h, r.r227, rs.OrxVal227);
            slots::post227(rs, r, F);
        }
        if (!lp.steady229) {
            runSlot(h, r.r229, rs.OrxVal229);
            slots::post229(rs, r, F);
        }
        if (lp.busy86) slots20to21(h, r, rs);
        if (!lp.steady15) {
            slot23(h, r, rs);
            slots::post15(rs, r, F);
        }
        slots::sign17(rs, r);
        return;
    }

    if (rs.chkOrxx != 0) {
        OrxShortcut(rs);
        return;
    }
    runSlot(h, r.r32, rs.OrxVal32); // 4, signed
    if (s.plan.busy5to7) slots5to7(h, r, rs);
    // 8 .. 10
    if (s.plan.busy8to10) {
        runSlot(h, r.r61, rs.OrxVal61);
        runSlot(h, r.r171, rs.OrxVal171);
        runSlot(h, r.r68, rs.OrxVal68);
    }
    slot11(h, r, rs);
    // 12, 13 (signed), 14 .. 16
    if (s.plan.busy12to16) {
        runSlot(h, r.r60, rs.OrxVal60);
        runSlot(h, r.r145, rs.OrxVal145);
        runSlot(h, r.r301, rs.OrxVal301);
        runSlot(h, r.r121, rs.OrxVal121);
        runSlot(h, r.r292, rs.OrxVal292);
    }
    // 17 .. 19: the remainders of 17 and 18 here, their signs below
    runSlot(h, r.r226, rs.OrxVal226);
    slots::reduce226(rs, F);
    runSlot(h, r.r227, rs.OrxVal227);
    slots::reduce227(rs, F);
    runSlot(h, r.r229, rs.OrxVal229);
    // 20 and its fold 21, 22
    if (s.plan.busy20to22) {
        slots20to21(h, r, rs);
        runSlot(h, r.r88, rs.OrxVal88);
    }
    slot23(h, r, rs);

    // The signs and the remainders by Fine(173) and Fine(228) after slot 23,
    // in this order: a remainder by a divisor of 0 ends the run with the
    // values left before it, so the full form keeps 19's post-step and the
    // signs of 17 and 18 after slot 23 (each at its slot would leave other
    // values when Fine(225), Fine(173) or Fine(228) is 0), and 23's after the
    // sign of slot 2.
    slots::sign17(rs, r);
    slots::post15(rs, r, F);
    slots::post229(rs, r, F);
    slots::sign226(rs, r);
    slots::sign227(rs, r);
}

} // namespace cx
