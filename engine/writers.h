// The phases of an updated cell after the rule pipeline and the tail of
// every cell: the MIDI counters, CvonFactor, the next-state writers on
// CellNext, FreakSpread, the frame edge on CellNow, and the zone steps with
// the moving zones.
//
// engine/cell.h runs these phases in their order. The arithmetic is the
// rule phases' (engine/rule_arith.h): where a formula has more than one
// remainder or quotient they are taken in the order the formula is written,
// so that the error a run ends with does not depend on the compiler.
#pragma once
#include <cstdint>

#include "engine/cell_scan.h"
#include "engine/lean_plan.h"
#include "engine/rule_arith.h"
#include "engine/rules_frame.h"
#include "engine/run_state.h"
#include "engine/scan_plan.h"
#include "platform/arith.h"
#include "program/program.h"

namespace cx {

// 6. The MIDI counters: live and dead updated cells.
template <bool Unchecked>
inline void MidiCounters(CellScan<Unchecked>& s, int32_t x, int32_t y) {
    RunState& rs = s.rs;
    if (!rs.MidiOn) return;
    const int32_t c = s.now().get(x, y);
    if (c == 0) {
        rs.MidiLive = wrapSub(rs.MidiLive, 1);
        rs.MidiLive2 = wrapSub(rs.MidiLive2, 1);
        rs.MidiSpread = rules::modBillion(wrapAdd(rs.MidiLive, rs.MidiLive2));
    } else if (c == 1) {
        rs.MidiLive = wrapAdd(rs.MidiLive, 1);
        rs.MidiLive2 = wrapAdd(rs.MidiLive2, 1);
        rs.MidiSpread = rules::modBillion(wrapSub(rs.MidiLive2, rs.MidiLive));
    }
}

// 7. CvonFactor: the value itself, 1, or (grey chkCVON) as it was.
template <bool Unchecked>
inline void CvonFactorStep(CellScan<Unchecked>& s, int32_t, int32_t) {
    RunState& rs = s.rs;
    if (rs.chkCVON == 0) rs.CvonFactor = rs.RuleVal;
    else if (rs.chkCVON == 1) rs.CvonFactor = 1;
}

namespace rules {

// Whether the cell lies on an edge of the chosen set; the set leaves the
// flag as it is when it is none of 1..13.
inline void frameEdge(const RulesFrame& fr, RunState& rs, int32_t x, int32_t y) {
    if (!fr.edgeSetValid) return;
    rs.FrameEdgeHit = (fr.edgeLeft && x == 0) || (fr.edgeTop && y == 0) || (fr.edgeRight && x == fr.rightEdge) ||
                      (fr.edgeBottom && y == fr.bottomEdge);
}

inline int32_t frameValue(const RulesFrame& fr, const int32_t* F, const RunState& rs) {
    return wrapAbs(add(fr.frameMixMod.mod(rs.RuleMix), F[327], rs.OrxVal301));
}

} // namespace rules

namespace rules {

// CellNext's byte of the updated cell while the writers run. The unchecked
// scan keeps it in a register and stores it once the writers end, or when
// one of them raises, so that the error leaves the earlier writes in the
// plane. The checked scan reads and writes the plane at each step: its cell
// may lie outside, where a read gives 0 and a write is dropped.
template <bool Unchecked, class Plane>
class HeldNext {
public:
    HeldNext(const Plane& pl, int32_t x, int32_t y) : pl_(pl), x_(x), y_(y) {
        if constexpr (Unchecked) v_ = pl.get(x, y);
    }
    int32_t get() const {
        if constexpr (Unchecked) return v_;
        else return pl_.get(x_, y_);
    }
    void set(int32_t v) {
        if constexpr (Unchecked) v_ = static_cast<uint8_t>(v);
        else pl_.set(x_, y_, v);
    }
    void store() const {
        if constexpr (Unchecked) pl_.set(x_, y_, v_);
    }

private:
    Plane pl_;
    int32_t x_, y_;
    int32_t v_ = 0;
};

} // namespace rules

// 8. The next-state writers on CellNext, in order; a later write replaces an
// earlier one, the last two modify the value already there.
template <bool Unchecked, bool Lean = false>
inline void WriteNextState(CellScan<Unchecked>& s, int32_t x, int32_t y) {
    using namespace rules;
    RunState& rs = s.rs;
    const Program& p = s.p;
    const RulesFrame& fr = s.rules;
    const ScanPlan& pl = s.plan;
    // RuleMix's share by SparkMixMod, taken once where RuleMix holds still
    auto sparkMix = [&] {
        if constexpr (Lean)
            if (s.plan.lean.mixFixed) return s.plan.lean.sparkMix.of(fr.sparkMixMod, rs.RuleMix);
        return fr.sparkMixMod.mod(rs.RuleMix);
    };
    const int32_t* F = p.Fine.data();
    const int32_t val = rs.RuleVal;
    const int32_t residue = res9(val);
    rs.RuleResidue = residue;
    const int32_t cA = s.now().get(x, y);
    HeldNext<Unchecked, decltype(s.next())> next(s.next(), x, y);
    try {
        // 1. the Main write, or the MainH write
        if (fr.Cell.hits(residue)) {
            const int32_t dividend = wrapAbs(mul(rs.CvonFactor, val));
            if (pl.mainDivSafe) {
                next.set(dividend % fr.mainDiv[cA]);
            } else {
                const int32_t d = pl.mainDivFixed ? fr.mainDiv[cA]
                                                  : add(fr.mainMixMod.mod(wrapAbs(rs.RuleMix)),
                                                        wrapAbs(rs.OrxVal145), mul(cA, F[293]), F[69]);
                next.set(imod(dividend, d));
            }
        } else if (rs.chkMainH == 1) {
            const int32_t dividend = wrapAbs(add(mul(rs.CvonFactor, val), F[329]));
            const int32_t m = fr.mainHMixMod.mod(wrapAbs(rs.RuleMix));
            next.set(imod(dividend, add(m, wrapAbs(rs.OrxVal60), mul(cA, F[98]), F[137])));
        }

        // 2. the life rules: groups 0 survival, 1 birth, 2 rebirth, 3 death;
        // a group whose test can neither hit nor raise is passed over
        if (rs.LifeRulesOn && pl.lifeAny) {
            static constexpr int kLifeXor[4] = {374, 375, 380, 391};
            const RuleSet* const* sets = fr.lifeSet;
            auto write = [&](int g, int32_t mixIndex) {
                next.set(add(wrapAbs((*fr.lifeMix[g])[mixIndex]), rs.OrxVal171));
            };
            const int32_t lifeSwitch = F[383];
            if (lifeSwitch != 0) {
                const int32_t v = absMod(rs.OrxVal61 ^ lifeSwitch ^ val, 13);
                if (v >= 1 && v <= 12) {
                    const int g = (v - 1) % 4;
                    if (pl.lifeTest[g] && sets[g]->hits(fr.lifeMod[g].mod(wrapAbs(F[kLifeXor[g]] ^ val))))
                        write(g, fr.mixIndexMod.mod(wrapAbs(lifeSwitch ^ val)));
                }
            } else {
                const int32_t sel = rs.OrxVal61;
                const int first = sel == 0 ? 1 : sel == 1 ? 0 : sel == 2 ? 2 : -1;
                if (first >= 0 && pl.lifeTest[first] && sets[first]->hits(fr.lifeMod[first].mod(wrapAbs(val))))
                    write(first, fr.mixIndexMod.mod(wrapAbs(val)));
                if (pl.lifeTest[3] && sets[3]->hits(fr.lifeMod[3].mod(wrapAbs(val))))
                    write(3, fr.mixIndexMod.mod(wrapAbs(val)));
            }
        }

        // 3. Spark and Itemp2, where a residue can hit either
        if (pl.sparkAny) {
            if (rs.chkStand == 1) {
                if (fr.Spark.hits(residue)) next.set(add(wrapAbs(F[100]), sparkMix()));
                if (fr.Itemp2.hits(residue)) next.set(add(sparkMix(), F[94]));
            } else if (rs.chkStand == 0) {
                auto spark = [&] {
                    const int32_t c = next.get();
                    const int32_t m = sparkMix();
                    next.set(absMod(add(m, F[100] ^ c), add(cA, F[94])));
                };
                if (fr.Spark.hits(residue)) spark();
                if (fr.Itemp2.hits(residue)) spark();
            }
        }

        // 4. and 5. the Cell3 and Xtra2 writes
        if (fr.Cell3.hits(residue)) next.set(wrapAbs(rs.OrxVal121));
        if (fr.Xtra2.hits(residue)) next.set(next.get() ^ wrapAbs(rs.OrxVal292));

        // 6. the frame write on CellNext
        if (!fr.frameSkip) {
            frameEdge(fr, rs, x, y);
            if (rs.FrameEdgeHit) next.set(frameValue(fr, F, rs));
        }

        // 7. the Al count
        if (rs.chkAl == 1) {
            int32_t n = 0;
            for (int k = 0; k <= 8; ++k)
                if (p.AlGreen[k] == 1 && neighbour(s, s.now(), x, y, k) == 1) ++n;
            const int32_t c = next.get();
            next.set(add(c, c & fr.alMod.mod(n)));
        }
    } catch (...) {
        next.store();
        throw;
    }

    // 8. the sparse mask
    const int32_t c = next.get();
    next.set(add(c, c & rs.SparseMask));
    next.store();
}

// 9. FreakSpread: for the residues of the ticked chkFreak boxes, age the
// cell's history at once and copy one value, offset by a share of RuleMix,
// into the cell or a neighbour of CellNow. Guarded: in a block of the split
// scan, under its guards (engine/split_scan.h).
template <bool Unchecked, bool Lean = false, bool Guarded = false>
inline void FreakSpread(CellScan<Unchecked>& s, int32_t x, int32_t y) {
    RunState& rs = s.rs;
    const RulesFrame& fr = s.rules;
    if (rs.FreakCount <= 0 || !fr.Freak.hits(rs.RuleResidue)) return;
    if constexpr (Guarded) {
        s.prev2().setGuarded(x, y, s.prev().get(x, y), *s.historyGuard);
        s.prev().setGuarded(x, y, s.now().get(x, y), *s.historyGuard);
        s.now().setGuarded(x, y, s.next().get(x, y), *s.guard);
    } else {
        s.prev2().set(x, y, s.prev().get(x, y));
        s.prev().set(x, y, s.now().get(x, y));
        s.now().set(x, y, s.next().get(x, y));
    }
    const FreakMove& mv = fr.freak;
    if (!mv.valid) return;
    const int32_t d = fr.zoom;
    const int32_t sx = wrapAdd(x, wrapMul(mv.sdx, d)), sy = wrapAdd(y, wrapMul(mv.sdy, d));
    const int32_t src = mv.fromNext ? s.next().get(sx, sy) : s.now().get(sx, sy);
    int32_t m;
    if (Lean && s.plan.lean.mixFixed && !s.plan.lean.freakMix.raises) m = s.plan.lean.freakMix.value;
    else m = imod(rs.RuleMix, s.p.Fine[118]);
    const int32_t tx = wrapAdd(x, wrapMul(mv.tdx, d)), ty = wrapAdd(y, wrapMul(mv.tdy, d));
    if constexpr (Guarded) s.now().setGuarded(tx, ty, wrapAdd(src, m) & 255, *s.guard, true);
    else s.now().set(tx, ty, wrapAdd(src, m) & 255);
}

// 10. The frame edge on CellNow (chkFrameReal); neighbours scanned later
// read the new value.
template <bool Unchecked, bool Guarded = false>
inline void FrameEdgeNow(CellScan<Unchecked>& s, int32_t x, int32_t y) {
    RunState& rs = s.rs;
    const RulesFrame& fr = s.rules;
    if (rs.chkFrameReal != 1 || fr.frameSkip) return;
    rules::frameEdge(fr, rs, x, y);
    if (!rs.FrameEdgeHit) return;
    if constexpr (Guarded) s.now().setGuarded(x, y, rules::frameValue(fr, s.p.Fine.data(), rs), *s.guard);
    else s.now().set(x, y, rules::frameValue(fr, s.p.Fine.data(), rs));
}

namespace rules {

// The parameters of the zone labels 1..9 (index 0 unused).
constexpr int kZoneMod[10] = {0, 70, 127, 130, 136, 141, 143, 151, 153, 154};
constexpr int kZoneMul[10] = {0, 103, 104, 105, 106, 107, 108, 109, 110, 112};
constexpr int kZoneOddW[10] = {0, 12, 13, 97, 99, 114, 133, 142, 148, 149};
constexpr int kZoneCountW[10] = {0, 23, 93, 95, 96, 122, 123, 128, 129, 140};
constexpr int kZoneCellW[10] = {0, 71, 72, 84, 85, 125, 134, 135, 150, 152};

// The rule term of zone label 1..9 for cell value c; the step on CellNext
// adds a share of RuleMix.
inline int32_t zoneTerm(const RulesFrame& fr, const int32_t* F, const RunState& rs, int32_t label, int32_t c,
                        bool withMix) {
    const int32_t m = imod(rs.RuleVal0, F[kZoneMod[label]]);
    const int32_t mix = withMix ? fr.zoneMixMod.mod(rs.RuleMix) : 0;
    return add(add(mul(m, F[kZoneMul[label]]), mul(c & 1, F[kZoneOddW[label]]), mix),
               mul(F[kZoneCountW[label]], rs.RuleCounter), mul(F[kZoneCellW[label]], c));
}

} // namespace rules

// 13. The tail of every cell: the copy into DrawGrid, the zone steps on
// CellNow and CellNext, the Cell2 step and the moving zones.
template <bool Unchecked>
inline void CellTail(CellScan<Unchecked>& s, int32_t x, int32_t y) {
    using namespace rules;
    RunState& rs = s.rs;
    const int32_t* F = s.p.Fine.data();

    if (rs.chkNoDraw != 0) {
        s.draw().set(x, y, s.next().get(x, y));
        rs.SemiLoadOn = 1;
    }
    if (rs.SemiLoadOn == 0) return;

    const int32_t mode = F[82];
    int32_t label = 0;
    if (rs.ChkOrxD == 0) label = s.draw().get(x, y);
    else if (rs.ChkOrxD == 1) label = s.region().get(x, y);
    const bool zoned = label >= 1 && label <= 9;
    const int32_t lift = add(sub(F[296], rs.chkNoDraw), 1);

    // on CellNow
    if ((mode == 1 || mode == 2) && zoned) {
        const int32_t c = s.now().get(x, y);
        const int32_t b = zoneTerm(s.rules, F, rs, label, c, false);
        s.now().set(x, y, add(c, absMod(add(b, lift), add(F[138], c))));
        const int32_t e = s.now().get(x, y);
        s.now().set(x, y, s.rules.zoneFinalMod.mod(add(e, e & rs.OrxVal86, rs.OrxVal88)));
        rs.ZoneVal = s.now().get(x, y);
    }
    // on CellNext
    if ((mode == 0 || mode == 2) && zoned) {
        const int32_t c = s.now().get(x, y);
        const int32_t b = zoneTerm(s.rules, F, rs, label, c, true);
        s.next().set(x, y, add(s.next().get(x, y), absMod(add(b, lift), add(F[138], c))));
        s.next().set(x, y, s.rules.zoneFinalMod.mod(add(s.next().get(x, y), s.now().get(x, y) & rs.OrxVal86, rs.OrxVal88)));
        rs.ZoneVal = (s.now().get(x, y) + s.next().get(x, y)) & 255;
    }

    // the Cell2 step, outside the drawing
    if (s.draw().get(x, y) == 0 && s.rules.Cell2.hits(res9(rs.RuleVal))) {
        if (mode == 0 || mode == 2) s.next().set(x, y, rs.ZoneVal);
        if (mode == 1 || mode == 2) s.now().set(x, y, rs.ZoneVal);
    }

    // the moving zones: each label drifts from where it was drawn, t pixels
    // in its direction, wrapped around the canvas
    if (rs.ChkOrxD != 0) {
        const int32_t t = add(rs.Gen, rs.Gen & 1);
        const int32_t w = rs.CanvasW, h = rs.CanvasH;
        const int32_t a = imod(t, w);
        const int32_t bb = imod(t, h);
        const int32_t l = s.draw().get(x, y);
        if (l >= 10) return;
        if (l == 9) {
            s.region().set(x, y, 9);
            return;
        }
        if (l >= 1) {
            int32_t mx = x, my = y;
            if (l == 1 || l == 2 || l == 8) {
                mx = sub(x, a);
                if (mx < 0) mx = add(mx, w);
            } else if (l == 4 || l == 5 || l == 6) {
                mx = imod(add(x, t), w);
            }
            if (l == 6 || l == 7 || l == 8) {
                my = sub(y, bb);
                if (my < 0) my = add(my, h);
            } else if (l == 2 || l == 3 || l == 4) {
                my = imod(add(y, t), h);
            }
            // the moved position is checked on its own: it follows the
            // canvas size of Start, not the lattice
            s.p.CellRegion.set(mx, my, l);
        }
        s.region().set(x, y, 0);
    }
}

} // namespace cx
