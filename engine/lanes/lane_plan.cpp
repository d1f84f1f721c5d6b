#include "engine/lanes/lane_plan.h"

#include <algorithm>
#include <array>
#include <functional>
#include <random>
#include <utility>
#include <vector>

#include "engine/kernel_slots.h"
#include "engine/lanes/lane_cell.h"
#include "engine/rule_arith.h"
#include "engine/scan_plan.h"
#include "program/program.h"

namespace cx {

namespace {

// ---- the kernels as cell sets, found by running the catalogue ---------------------

// A kernel (or one part of a fold) as an operator over cells of the three
// planes: cell i of plane k is k * 9 + i (0 the centre, then nw, w, sw, n,
// s, ne, e, se, as Nine holds them).
struct CellSet {
    LaneKernel::Op op = LaneKernel::Zero;
    std::vector<uint8_t> cells;
    bool known = false;
};

uint8_t cellOf(const Hood<Nine>& h, int i) { return (i < 9 ? h.N : i < 18 ? h.P : h.D).v[i % 9]; }
void setCell(Hood<Nine>& h, int i, uint8_t v) { (i < 9 ? h.N : i < 18 ? h.P : h.D).v[i % 9] = v; }

int32_t evalSet(const CellSet& s, const Hood<Nine>& h) {
    if (s.op == LaneKernel::Zero || s.cells.empty()) return 0;
    uint32_t v = cellOf(h, s.cells[0]);
    for (size_t i = 1; i < s.cells.size(); ++i) {
        const uint32_t x = cellOf(h, s.cells[i]);
        if (s.op == LaneKernel::Xor) v ^= x;
        else if (s.op == LaneKernel::Or) v |= x;
        else if (s.op == LaneKernel::And) v &= x;
        else v = (v + x) & 255u;
    }
    return static_cast<int32_t>(v);
}

Hood<Nine> filled(uint8_t v) {
    Hood<Nine> h;
    for (int i = 0; i < 27; ++i) setCell(h, i, v);
    return h;
}

// The neighbourhoods a set is held against: random ones, and every cell
// alone at 1 and at 0 among 255s.
const std::vector<Hood<Nine>>& trials() {
    static const std::vector<Hood<Nine>> all = [] {
        std::vector<Hood<Nine>> v;
        std::mt19937 r(20240601u);
        for (int t = 0; t < 600; ++t) {
            Hood<Nine> h;
            const int kind = t % 3;
            for (int i = 0; i < 27; ++i)
                setCell(h, i, static_cast<uint8_t>(kind == 0 ? r() : kind == 1 ? (r() & 1) * 255 : r() % 3));
            v.push_back(h);
        }
        for (int i = 0; i < 27; ++i) {
            Hood<Nine> a = filled(0), b = filled(255);
            setCell(a, i, 1);
            setCell(b, i, 0);
            v.push_back(a);
            v.push_back(b);
        }
        return v;
    }();
    return all;
}

// The cell set of a function of the neighbourhood, where it is one: the
// candidates read off single cells, each held against every trial.
CellSet describe(const std::function<int32_t(const Hood<Nine>&)>& f) {
    std::vector<uint8_t> ones, zeros;
    for (int i = 0; i < 27; ++i) {
        Hood<Nine> a = filled(0), b = filled(255);
        setCell(a, i, 1);
        setCell(b, i, 0);
        if (f(a) == 1) ones.push_back(static_cast<uint8_t>(i));
        if (f(b) != 255) zeros.push_back(static_cast<uint8_t>(i));
    }
    const CellSet candidates[] = {{LaneKernel::Zero, {}, true},     {LaneKernel::Xor, ones, true},
                                  {LaneKernel::Or, ones, true},     {LaneKernel::Sum, ones, true},
                                  {LaneKernel::And, zeros, true}};
    for (const CellSet& s : candidates) {
        bool holds = true;
        for (const Hood<Nine>& h : trials())
            if (evalSet(s, h) != f(h)) {
                holds = false;
                break;
            }
        if (holds) return s;
    }
    return {};
}

// Every row's kernel, and its fold: Xor the kernel (rows outside 93..142),
// or g0 Xor (v And (g0 Xor g1)) with g0 the fold of 0 and g1 that of all
// bits (93..142: a fixed set Xor, or Or, the running value And a masked
// set), held against running values at random.
struct RowForms {
    CellSet kernel;
    int fold = 0; // 0 not known, 1 Xor the kernel, 2 the masked form
    CellSet g0, g1;
};
const std::array<RowForms, 158>& rowForms() {
    static const std::array<RowForms, 158> table = [] {
        std::array<RowForms, 158> t{};
        std::mt19937 r(77u);
        for (int32_t k = 2; k < 158; ++k) {
            if (catalogueRow(k) == NoRow) continue;
            RowForms& f = t[static_cast<size_t>(k)];
            f.kernel = describe([k](const Hood<Nine>& h) { return kernelValue(h, k); });
            if (k < 93 || k > 142) {
                f.fold = f.kernel.known ? 1 : 0;
                continue;
            }
            auto foldOf = [k](const Hood<Nine>& h, int32_t v) {
                foldValue(h, k, v);
                return v;
            };
            f.g0 = describe([&](const Hood<Nine>& h) { return foldOf(h, 0); });
            f.g1 = describe([&](const Hood<Nine>& h) { return foldOf(h, -1); });
            bool holds = f.g0.known && f.g1.known;
            for (size_t i = 0; holds && i < trials().size(); ++i) {
                const Hood<Nine>& h = trials()[i];
                const int32_t v = static_cast<int32_t>(r());
                const int32_t g0 = evalSet(f.g0, h), g1 = evalSet(f.g1, h);
                holds = foldOf(h, v) == (g0 ^ (v & (g0 ^ g1)));
            }
            f.fold = holds ? 2 : 0;
        }
        return t;
    }();
    return table;
}

bool kernelKnown(int32_t row) { return row == NoRow || (row < 158 && rowForms()[static_cast<size_t>(row)].kernel.known); }
bool foldKnown(int32_t row) { return row == NoRow || (row < 158 && rowForms()[static_cast<size_t>(row)].fold != 0); }

LaneSet setOf(const RuleSet& s) {
    LaneSet l;
    for (int32_t r = 0; r <= 8; ++r)
        if (s.hits(r)) l.bits |= 1u << r;
    l.minus2 = s.hits(-2);
    return l;
}
bool hitsAnyByte(const RuleSet& s) {
    for (int b = 0; b < 256; ++b)
        if (s.hitsByte(static_cast<uint8_t>(b))) return true;
    return false;
}

// ---- building the program ---------------------------------------------------------------

class Builder {
public:
    Builder(LaneCell& c, ptrdiff_t stride) : c_(c), stride_(stride) {}

    // The source of plane `plane` at (dx, dy) cells from the cell.
    int source(int plane, ptrdiff_t dx, ptrdiff_t dy) {
        const ptrdiff_t off = dx * stride_ + dy;
        for (int s = 0; s < c_.sources; ++s)
            if (c_.plane[s] == plane && c_.at[s] == off) return s;
        if (c_.sources >= LaneCell::MaxSources) {
            full_ = true;
            return 0;
        }
        c_.plane[c_.sources] = static_cast<uint8_t>(plane);
        c_.at[c_.sources] = off;
        return c_.sources++;
    }
    int byteSource(ptrdiff_t off) {
        for (int s = 0; s < c_.sources; ++s)
            if (c_.plane[s] == 0 && c_.at[s] == off) return s;
        if (c_.sources >= LaneCell::MaxSources) {
            full_ = true;
            return 0;
        }
        c_.plane[c_.sources] = 0;
        c_.at[c_.sources] = off;
        return c_.sources++;
    }
    // A cell set read at distance d.
    LaneKernel kernel(const CellSet& set, int32_t d) {
        static constexpr int dx[9] = {0, -1, -1, -1, 0, 0, 1, 1, 1}, dy[9] = {0, -1, 0, 1, -1, 1, -1, 0, 1};
        LaneKernel k;
        k.op = set.op;
        for (uint8_t cell : set.cells) {
            const int i = cell % 9;
            k.src[k.count++] = static_cast<uint8_t>(source(cell / 9, static_cast<ptrdiff_t>(dx[i]) * d,
                                                           static_cast<ptrdiff_t>(dy[i]) * d));
        }
        return k;
    }
    LaneKernel rowKernel(int32_t row, int32_t d) { return kernel(rowForms()[static_cast<size_t>(row)].kernel, d); }
    // A value that a kernel of row `row` sets at each cell, or that holds
    // `held` (NoRow).
    LaneValue value(int32_t row, int32_t d, int32_t held) {
        LaneValue v;
        v.constant = held;
        if (row != NoRow) {
            v.fresh = true;
            v.kernel = rowKernel(row, d);
        }
        return v;
    }
    bool full() const { return full_; }

private:
    LaneCell& c_;
    ptrdiff_t stride_;
    bool full_ = false;
};

// A table by byte as arithmetic, where it is a remainder by a divisor up to
// 255 with a sign, or the byte itself with a sign: the sign is the entry of
// byte 1, the divisor the first byte whose entry is not the byte (times the
// sign), and the candidate is held against the whole table, which is the
// scalar form's.
ByteMod byteModOf(const int32_t (&table)[256]) {
    const int32_t sign = table[1] == -1 ? -1 : 1;
    int32_t m = 1;
    while (m < 256 && table[m] == sign * m) ++m;
    const ByteMod by{m, m == 256 ? 0 : (65536 + m - 1) / m, sign};
    for (int32_t b = 0; b < 256; ++b)
        if (table[b] != sign * (m == 256 ? b : b - m * ((b * by.mul) >> 16))) return {};
    return by;
}

// The moving sums that hit, where the sums a neighbour can make (its byte
// And a mask, plus its remainder) hold at most HitComparesMax of them for
// either parity of the cell.
void listHits(LaneCell& c) {
    int32_t reach = 0;
    for (int32_t b = 0; b < 256; ++b) reach = std::max(reach, b + c.hitRem[b]);
    reach = std::min(reach, hits::MovingMax);
    int counts[2] = {0, 0};
    int32_t list[2][LaneCell::HitComparesMax];
    for (int odd = 0; odd < 2; ++odd)
        for (int32_t t = 0; t <= reach; ++t) {
            if (!c.hitGood[odd * 511 + t]) continue;
            if (counts[odd] == LaneCell::HitComparesMax) return;
            list[odd][counts[odd]++] = t;
        }
    c.hitCompares = std::max(counts[0], counts[1]);
    for (int odd = 0; odd < 2; ++odd)
        for (int i = 0; i < c.hitCompares; ++i) c.hitList[odd][i] = i < counts[odd] ? list[odd][i] : -1;
}

// The sources' groups for the packing at lattice step `step` (LaneCell):
// the sources of a plane whose distances differ by whole steps, a few
// lattice rows at most, share one.
void groupSources(LaneCell& c, int32_t step) {
    c.step = step;
    c.groups = 0;
    if (step <= 1) return;
    constexpr ptrdiff_t GroupRows = 16;
    ptrdiff_t first[LaneCell::MaxSources], last[LaneCell::MaxSources]; // in steps from the group's first source
    for (int s = 0; s < c.sources; ++s) {
        int g = 0;
        for (; g < c.groups; ++g) {
            const ptrdiff_t apart = c.at[s] - c.groupAt[g];
            if (c.groupPlane[g] == c.plane[s] && apart % step == 0 && apart / step <= GroupRows &&
                apart / step >= -GroupRows)
                break;
        }
        if (g == c.groups) {
            c.groupPlane[g] = c.plane[s];
            c.groupAt[g] = c.at[s];
            first[g] = last[g] = 0;
            ++c.groups;
        }
        const ptrdiff_t k = (c.at[s] - c.groupAt[g]) / step;
        first[g] = std::min(first[g], k);
        last[g] = std::max(last[g], k);
        c.groupOf[s] = static_cast<uint8_t>(g);
        c.shiftOf[s] = static_cast<int32_t>(k);
    }
    for (int s = 0; s < c.sources; ++s) c.shiftOf[s] -= static_cast<int32_t>(first[c.groupOf[s]]);
    for (int g = 0; g < c.groups; ++g) {
        c.groupAt[g] += first[g] * step;
        c.groupSpan[g] = static_cast<int32_t>(last[g] - first[g]);
    }
}

} // namespace

const char* LanePlan::refusal(const Program& p, const RunState& rs, const RulesFrame& fr, const SlotRows& r,
                              const ScanPlan& pl) {
    const int32_t* F = p.Fine.data();
    const LeanPlan& lp = pl.lean;
    using namespace slots;
    // (without the lean form, what keeps that off)
    if (!lp.on) return pl.reason[static_cast<int>(ScanForm::Lean)];
    if (!pl.sparseByTable) return "the sparse test is not by table";
    if (pl.sampling != Sampling::Ahead) return "a phase writes CellNow (FreakSpread, the frame edge)";
    if (F[231] != 0) return "RuleCounter is kept from cell to cell";
    if (rs.MidiOn) return "the MIDI counters";
    if (lp.orxSumUsed) return "OrxSum enters the rule values";
    if (!lp.mixFixed) return "RuleMix moves from cell to cell";
    // every kernel slot's value is set by its kernel at each cell, or its
    // post-steps keep it (then it holds still)
    if (!(r.zero17 || r.r17 != NoRow || (r.fold18 == NoRow && signKeeps(r.sign17))))
        return "slot 2 (OrxVal17) moves from cell to cell";
    if (!(r.r283 != NoRow || (r.fold284 == NoRow && signKeeps(r.sign283)))) return "slot 5 (OrxVal283) moves";
    if (!(r.r285 != NoRow || signKeeps(r.sign285))) return "slot 7 (OrxVal285) moves";
    if (!(r.one359 || r.r359 != NoRow || signKeeps(r.sign359))) return "slot 11 (OrxVal359) moves";
    if (!(r.r226 != NoRow || keeps226(r))) return "slot 17 (OrxVal226) moves";
    if (!(r.r227 != NoRow || keeps227(r))) return "slot 18 (OrxVal227) moves";
    if (!(r.r229 != NoRow || keeps229(r))) return "slot 19 (OrxVal229) moves";
    if (!(r.r86 != NoRow || r.fold87 == NoRow)) return "slot 20 (OrxVal86) moves";
    if (!(r.zero15 || r.r15 != NoRow || keeps15(r))) return "slot 23 (OrxVal15) moves";
    if (F[174] == 0 || F[175] == 0 || F[173] == 0) return "a slot's divisor is 0";
    // (a kernel is not a cell set of the lanes: the slot or select it sets)
    const std::pair<int32_t, const char*> slotKernels[] = {
        {r.r17, "the kernel of slot 2 (OrxVal17) has no lane form"},
        {r.r68, "the kernel of OrxVal68 has no lane form"},
        {r.r15, "the kernel of slot 23 (OrxVal15) has no lane form"},
        {r.r359, "the kernel of slot 11 (OrxVal359) has no lane form"},
        {r.r121, "the kernel of OrxVal121 has no lane form"},
        {r.r292, "the kernel of OrxVal292 has no lane form"},
        {r.r61, "the kernel of OrxVal61 has no lane form"},
        {r.r171, "the kernel of OrxVal171 has no lane form"}};
    for (const auto& [row, why] : slotKernels)
        if (!kernelKnown(row)) return why;
    if (!r.zero17 && !foldKnown(r.fold18)) return "the fold of slot 2 (OrxVal17) has no lane form";
    const MorphRows m(p);
    if (wrapAbs(F[298]) >= 2 && m.index == NoRow) return "MorphIndex moves from cell to cell";
    const std::pair<int32_t, const char*> morphKernels[] = {{m.offset, "the kernel of MorphOffset has no lane form"},
                                                            {m.index, "the kernel of MorphIndex has no lane form"},
                                                            {m.gate, "the kernel of MorphGate has no lane form"},
                                                            {m.mask, "the kernel of SparseMask has no lane form"}};
    for (const auto& [row, why] : morphKernels)
        if (!kernelKnown(row)) return why;
    const bool morphReduces = (m.index != NoRow && m.indexSel >= 2) || (!m.gateZero && m.gate != NoRow) ||
                              (!m.maskZero && m.mask != NoRow) || wrapAbs(F[298]) >= 2;
    if (morphReduces && fr.morphMod.canRaise()) return "MorphMod can raise";
    if (fr.colourMod.divisor() != 1 && fr.colourMod.canRaise()) return "the palette size can raise";
    // the pipeline's remainders
    if (hitsAnyByte(fr.Simple) && fr.simpleMixMod.canRaise()) return "a remainder of RuleMix can raise (Simple)";
    if (setOf(fr.Swt).any() && (fr.swtMixMod.canRaise() || fr.swtMod.canRaise())) return "SwtStep can raise";
    if (F[63] != 0 && fr.valTestMod.canRaise()) return "the value test can raise";
    if (fr.finalMod.canRaise() || fr.finalQuotDiv.canRaise() || (!pl.finalRemZero && fr.finalRemMod.canRaise()))
        return "the final combination can raise";
    if (F[92] != 0 && setOf(fr.Xtra).any()) return "XtraStep";
    // the writers
    if (setOf(fr.Cell).any() && !pl.mainDivFixed) return "the Main write's divisor moves";
    if (rs.chkMainH == 1) return "the MainH write";
    if (rs.LifeRulesOn && pl.lifeAny) {
        for (int g = 0; g < 4; ++g)
            if (pl.lifeTest[g] && fr.lifeMod[g].canRaise()) return "a life group's divisor can raise";
        if (fr.mixIndexMod.canRaise()) return "the life rules' mix index can raise";
    }
    if (pl.sparkAny && (rs.chkStand == 0 || rs.chkStand == 1) && fr.sparkMixMod.canRaise())
        return "a remainder of RuleMix can raise (Spark)";
    if (!fr.frameSkip) return "the frame write";
    if (rs.chkAl == 1) return "the Al count";
    // the sources fit
    {
        LaneCell probe;
        Builder b(probe, 1);
        const int32_t zoom = F[295];
        for (int32_t row : {r.r17, r.r68, r.r15, r.r359, r.r121, r.r292, r.r61, r.r171, m.offset, m.index})
            if (row != NoRow) b.rowKernel(row, zoom);
        if (!r.zero17 && r.fold18 != NoRow) {
            const RowForms& f = rowForms()[static_cast<size_t>(r.fold18)];
            b.kernel(f.fold == 1 ? f.kernel : f.g0, zoom);
            if (f.fold == 2) b.kernel(f.g1, zoom);
        }
        if (!m.gateZero && m.gate != NoRow) b.rowKernel(m.gate, wrapMul(F[317], zoom));
        if (!m.maskZero && m.mask != NoRow) b.rowKernel(m.mask, wrapMul(F[385], zoom));
        for (int i = 0; i < fr.nbOnCount; ++i) b.byteSource(1000000 + i); // room for the neighbours
        if (b.full()) return "the cells read do not fit the lanes";
    }
    return nullptr;
}

void LanePlan::prime(const Program& p, const RunState& rs, const RulesFrame& fr, const SlotRows& r,
                     const ScanPlan& pl, ptrdiff_t stride, const ptrdiff_t* nbOnStep, const bool* sparsePass) {
    if (!on || cell) return;
    using namespace rules;
    const int32_t* F = p.Fine.data();
    const LeanPlan& lp = pl.lean;
    const MorphRows m(p);
    auto made = std::make_shared<LaneCell>();
    LaneCell& c = *made;
    Builder b(c, stride);
    const int32_t zoom = F[295];

    // the sparse test by table and the passive branch
    for (int v = 0; v < 256; ++v) c.sparsePass[v] = sparsePass[v] ? 1 : 0;
    c.skip = F[393];
    c.fast1 = rs.chkFast1 == 1;
    c.fast2 = rs.chkFast2 == 1;

    // the kernel slots
    const bool steady17 = r.zero17 || r.r17 == NoRow;
    c.v17.constant = rs.OrxVal17;
    if (!steady17) {
        c.v17.fresh = true;
        c.v17.kernel = b.rowKernel(r.r17, zoom);
        if (r.fold18 != NoRow) {
            const RowForms& f = rowForms()[static_cast<size_t>(r.fold18)];
            c.fold17 = f.fold;
            c.fold17k = b.kernel(f.fold == 1 ? f.kernel : f.g0, zoom);
            if (f.fold == 2) c.fold17g1 = b.kernel(f.g1, zoom);
        }
        for (int v = 0; v < 256; ++v) {
            c.t174[v] = modFast(v, F[174]);
            c.t175s[v] = wrapMul(r.sign17, modFast(v, F[175]));
        }
        c.t174By = byteModOf(c.t174);
        c.t175sBy = byteModOf(c.t175s);
    }
    c.v68 = b.value(r.r68, zoom, rs.OrxVal68);
    c.v15 = b.value(r.zero15 ? NoRow : r.r15, zoom, rs.OrxVal15);
    if (c.v15.fresh) {
        for (int v = 0; v < 256; ++v) c.t15[v] = modFast(wrapMul(r.sign15, v), F[173]);
        c.t15By = byteModOf(c.t15);
    }
    c.v359 = b.value(r.one359 ? NoRow : r.r359, zoom, rs.OrxVal359);
    c.sign359 = r.sign359;
    c.v121 = b.value(r.r121, zoom, rs.OrxVal121);
    c.v292 = b.value(r.r292, zoom, rs.OrxVal292);

    // the morph selects
    c.morphOffset = b.value(m.offset, zoom, rs.MorphOffset);
    c.morphIndex = b.value(m.index, zoom, rs.MorphIndex);
    c.indexReduced = m.indexSel >= 2;
    c.morphGate = b.value(m.gateZero ? NoRow : m.gate, wrapMul(F[317], zoom), m.gateZero ? 0 : rs.MorphGate);
    c.gateReduced = true;
    c.sparseMask = b.value(m.maskZero ? NoRow : m.mask, wrapMul(F[385], zoom), m.maskZero ? 0 : rs.SparseMask);
    c.maskReduced = true;
    c.morphMod = fr.morphMod.divisor();
    c.pixelIndexStep = wrapAbs(F[298]) >= 2;
    c.colMinOff = p.ColMinOff;
    c.colourMod = fr.colourMod.divisor();
    for (int i = 0; i <= 7; ++i) c.colour[i] = p.ArrayColour[i];
    c.repeat = F[221];

    // the neighbours of the hit test
    c.nbCount = fr.nbOnCount;
    for (int i = 0; i < fr.nbOnCount; ++i) c.nb[i] = static_cast<uint8_t>(b.byteSource(nbOnStep[i]));

    // the rule pipeline
    c.cellWeightFresh = F[113] != 0;
    c.cellWeightMul = F[113];
    c.cellWeight = rs.CellWeight;
    for (int v = 0; v < 256; ++v) c.simpleByte[v] = fr.Simple.hitsByte(static_cast<uint8_t>(v)) ? 1 : 0;
    c.simpleTerm = add(lp.simpleMix.value, add(F[346], 1));
    c.scoreFixed = lp.scoreFixed;
    c.score = lp.scoreFixed ? lp.score : add(modBillion(F[8]), lp.scoreMixTerm);
    c.scoreNbCount = F[306];
    c.scaleMul = F[65];
    c.scaleAdd = F[219];
    c.offsetFixed = lp.offsetFixed;
    c.offset = lp.offsetFixed ? lp.nbTestOffset : add(lp.hitMix, rs.BMCount);
    c.testXorOn = rs.chkOrxC;
    for (int v = 0; v < 256; ++v) c.hitRem[v] = fr.hitValueRem[v];
    c.testMod[0] = fr.nbTestModEven.divisor();
    c.testMod[1] = fr.nbTestModOdd.divisor();
    c.hitTable = lp.hitTable;
    for (int odd = 0; odd < 2; ++odd)
        for (int t = 0; t <= hits::MovingMax; ++t) c.hitGood[odd * 511 + t] = lp.hitGood[odd][t];
    c.hitRemBy = byteModOf(c.hitRem);
    if (c.hitTable) listHits(c);
    c.hashMod = fr.nbHashMod.divisor();
    c.stepFixed = lp.stepFixed;
    c.stepK = lp.step.k;
    c.stepOneRemainder = lp.step.oneRemainder;
    c.stepKm = static_cast<int32_t>(lp.step.km);
    c.weightValue = fr.weightValue;
    c.counterStep = F[14];
    c.mul361 = F[361];
    c.add363 = F[363];
    c.simple1 = setOf(fr.Simple1);
    c.simple1Value = F[356];
    c.swt = setOf(fr.Swt);
    c.swtMix = lp.swtMix.value;
    c.swtMod = fr.swtMod.divisor();
    c.mul353 = F[353];
    c.mul319 = F[319];
    c.add63 = F[63];
    c.valTestMod = fr.valTestMod.divisor();
    c.fill220 = F[220];
    c.fill230 = F[230];
    c.finalMod = fr.finalMod.divisor();
    c.finalQuot = fr.finalQuotDiv.divisor();
    c.finalRem = fr.finalRemMod.divisor();
    c.finalRemZero = pl.finalRemZero;
    c.and176 = F[176];
    c.cvonMode = rs.chkCVON == 0 ? 0 : rs.chkCVON == 1 ? 1 : 2;
    c.cvon = rs.CvonFactor;

    // the writers
    c.cell = setOf(fr.Cell);
    c.cell3 = setOf(fr.Cell3);
    c.xtra2 = setOf(fr.Xtra2);
    c.mainDivSafe = pl.mainDivSafe;
    for (int v = 0; v < 256; ++v) c.mainDiv[v] = fr.mainDiv[v];
    c.life = rs.LifeRulesOn && pl.lifeAny;
    if (c.life) {
        static constexpr int kLifeXor[4] = {374, 375, 380, 391};
        const Table<int32_t, 0, 8>* const tabs[4] = {&p.SurvivalTab, &p.BirthTab, &p.ReBirthTab, &p.DeathTab};
        c.lifeSwitch = F[383];
        for (int g = 0; g < 4; ++g) {
            c.lifeXor[g] = F[kLifeXor[g]];
            c.lifeMod[g] = pl.lifeTest[g] ? fr.lifeMod[g].divisor() : 0;
            for (int i = 0; i <= 8; ++i) {
                c.lifeEntry[g][i] = (*tabs[g])[i];
                c.lifeMix[g][i] = (*fr.lifeMix[g])[i];
            }
        }
        c.mixIndexMod = fr.mixIndexMod.divisor();
        c.v61 = b.value(r.r61, zoom, rs.OrxVal61);
        c.v171 = b.value(r.r171, zoom, rs.OrxVal171);
    }
    if (pl.sparkAny && (rs.chkStand == 0 || rs.chkStand == 1)) {
        c.sparkMode = rs.chkStand == 1 ? 1 : 2;
        c.spark = setOf(fr.Spark);
        c.itemp2 = setOf(fr.Itemp2);
        c.sparkMix = lp.sparkMix.value;
        c.spark100 = F[100];
        c.spark94 = F[94];
    }

    if (b.full()) {
        on = false; // (refusal() measured the sources)
        return;
    }
    groupSources(c, zoom);
    cell = std::move(made);
}

} // namespace cx
