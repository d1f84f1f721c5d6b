#include "engine/scan_plan.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "platform/arith.h"
#include "program/program.h"

namespace cx {

// ---- the rule pipeline's optional terms ------------------------------------------

const PipeTermRow (&pipeTerms())[PipeTermCount] {
    using G = TermGroups;
    static const PipeTermRow rows[PipeTermCount] = {
        {PipeTerm::Both, 2, "BOTH", "412", [](const int32_t* F, const RunState&, const G&) { return F[412] != 0; }},
        {PipeTerm::BmCount, 3, "BM count", "chkBM",
         [](const int32_t*, const RunState& rs, const G&) { return rs.chkBM == 1; }},
        {PipeTerm::Weight2, 4, "WEIGHT-2", "chkW2P",
         [](const int32_t*, const RunState& rs, const G&) { return rs.chkW2P != 0; }},
        {PipeTerm::SmallTerms, 4, "small terms", "116 124 165 169 170 290 294 347 352 392",
         [](const int32_t*, const RunState&, const G& g) { return g.small; }},
        {PipeTerm::CwWeights, 6, "CW weights", "CWWeightCount",
         [](const int32_t*, const RunState& rs, const G&) { return rs.CWWeightCount > 0; }},
        {PipeTerm::ScoreCmp, 7, "score comparisons", "334..339",
         [](const int32_t*, const RunState&, const G& g) { return g.scoreCmp; }},
        {PipeTerm::IfWeightSum, 7, "IfWeightSum", "WeightTabEmpty 73 300 310 318 348 354 368 388 389",
         [](const int32_t*, const RunState& rs, const G& g) { return rs.WeightTabEmpty == 0 && g.ifWeight; }},
        {PipeTerm::IfWeight, 8, "IF-WEIGHT", "chkWP",
         [](const int32_t*, const RunState& rs, const G&) { return rs.chkWP != 0; }},
        {PipeTerm::CwRepeat, 10, "repeated CW lookups", "CWWeightCount chkW1P",
         [](const int32_t*, const RunState& rs, const G&) { return rs.CWWeightCount > 0 && rs.chkW1P == 1; }},
        {PipeTerm::ValueCmp, 11, "value comparisons", "340..345",
         [](const int32_t*, const RunState&, const G& g) { return g.valueCmp; }},
        {PipeTerm::SmallAgain, 12, "small terms again", "chkFineS and the small terms",
         [](const int32_t*, const RunState& rs, const G& g) { return rs.chkFineS != 0 && g.small; }},
        {PipeTerm::SimpleAgain, 12, "second Simple test", "chkSimpleD",
         [](const int32_t*, const RunState& rs, const G&) { return rs.chkSimpleD == 1; }},
        {PipeTerm::AndMix, 13, "AND mix", "AndMixOn",
         [](const int32_t*, const RunState& rs, const G&) { return rs.AndMixOn == 1; }},
        {PipeTerm::Wild, 13, "wild lookup", "chkWild",
         [](const int32_t*, const RunState& rs, const G&) { return rs.chkWild == 1; }},
        {PipeTerm::RandomWeight, 14, "random weight", "Label17Style",
         [](const int32_t*, const RunState& rs, const G&) { return rs.Label17Style == 1; }},
        {PipeTerm::Sin, 14, "SinStep", "126", [](const int32_t* F, const RunState&, const G&) { return F[126] != 0; }},
        {PipeTerm::Junk, 15, "JunkStep", "chkJunkOn",
         [](const int32_t*, const RunState& rs, const G&) { return rs.chkJunkOn == 1; }},
    };
    return rows;
}

// ---- reach ----------------------------------------------------------------------------

int64_t cellReach(const Program& p, const RunState& rs) {
    int64_t r = 0;
    // the custom neighbourhood: the sample, the BOTH and BM counts, the
    // neighbour iteration and the Al count
    for (int i = 0; i <= 17; ++i) r = std::max<int64_t>(r, std::llabs(static_cast<long long>(p.DstOffset[i])));
    r = std::max(r, kernelReach(p)); // kernel slots, fold slots, morph selects
    // FreakSpread reads and writes one Zoom away
    if (rs.FreakCount > 0) r = std::max<int64_t>(r, std::llabs(static_cast<long long>(p.Fine[295])));
    return r;
}

bool latticeInsidePlanes(const Program& p, const RunState& rs, int32_t colLimit, int32_t rowLimit) {
    const CellPlane& now = p.CellNow;
    bool inside = !now.empty();
    for (const CellPlane* pl : {&p.CellNext, &p.CellPrev, &p.CellPrev2, &p.DrawGrid, &p.CellRegion})
        inside = inside && pl->sameBounds(now);
    const int64_t reach = cellReach(p, rs);
    return inside && -reach >= now.xmin() && -reach >= now.ymin() && colLimit + reach <= now.xmax() &&
           rowLimit + reach <= now.ymax();
}

bool nowWrittenByScan(const Program& p, const RunState& rs, const RulesFrame& fr) {
    if (rs.FreakCount > 0) return true;
    if (rs.chkFrameReal == 1 && !fr.frameSkip) return true;
    const int32_t mode = p.Fine[82];
    // chkNoDraw switches the tail on at the first cell
    return (rs.SemiLoadOn != 0 || rs.chkNoDraw != 0) && (mode == 1 || mode == 2);
}

// ---- the plan ---------------------------------------------------------------------------

namespace {

// Takes or leaves the forms, with their reasons.
class Chooser {
public:
    Chooser(const Program& p, ScanPlan& plan) : off_(p.FormsOff), plain_(p.PlainScan), plan_(plan) {}
    // Whether form f is switched on.
    bool allowed(ScanForm f) const { return !plain_ && !off_.has(f); }
    // Takes form f where `holds`; `whyNot` says what keeps it from holding.
    bool take(ScanForm f, bool holds, const char* whyNot) {
        const int i = static_cast<int>(f);
        if (!allowed(f)) {
            plan_.reason[i] = "switched off";
            return false;
        }
        plan_.reason[i] = holds ? "taken" : whyNot;
        if (holds) plan_.taken.add(f);
        return holds;
    }

private:
    ScanForms off_;
    bool plain_;
    ScanPlan& plan_;
};

bool anyNonZero(const int32_t* F, std::initializer_list<int> params) {
    for (int n : params)
        if (F[n] != 0) return true;
    return false;
}

// Why the lean form is not taken: the first of its conditions that fails,
// an optional term that is on by its name.
const char* leanBlockedBy(const ScanPlan& pl, const RunState& rs, const RulesFrame& fr) {
    static const std::array<std::string, PipeTermCount> byTerm = [] {
        std::array<std::string, PipeTermCount> a;
        for (int i = 0; i < PipeTermCount; ++i)
            a[i] = std::string("the optional term ") + pipeTerms()[i].name + " is on";
        return a;
    }();
    if (!pl.unchecked) return "the checked scan";
    for (const PipeTermRow& t : pipeTerms())
        if (pl.terms.has(t.term)) return byTerm[static_cast<int>(t.term)].c_str();
    if (rs.chkOrxx != 0) return "chkOrxx";
    if (rs.chkWW != 0 && rs.chkWW != 1) return "chkWW";
    if (!pl.hashFolded) return "the hash is not folded";
    if (fr.centreOn) return "the centre visit";
    return "";
}

} // namespace

int64_t splitWork(const RunState& rs, int64_t latticeCells) {
    const int64_t updated = std::clamp<int64_t>(rs.UpdatedCells, 0, latticeCells);
    return latticeCells + Program::SplitUpdatedWeight * updated;
}

namespace {

// The form the run's times prefer, or the floor's where they do not tell.
bool splitPreferred(const Program& p, const ScanTimes& t, int64_t work) {
    if (t.sequential > 0 && t.split > 0) return t.split < t.sequential;
    return work >= p.SplitWorkFloor;
}

} // namespace

bool splitProbes(const Program& p, const RunState& rs, int64_t latticeCells) {
    return p.SplitWorkFloor > 0 && rs.scanTimes.scans == rs.scanTimes.nextProbe &&
           splitWork(rs, latticeCells) >= p.SplitWorkFloor / 2;
}

bool splitPays(const Program& p, const RunState& rs, int64_t latticeCells) {
    if (p.workers.threads() < 2 || latticeCells <= 0) return false;
    if (p.SplitWorkFloor <= 0) return true;
    const bool prefer = splitPreferred(p, rs.scanTimes, splitWork(rs, latticeCells));
    return splitProbes(p, rs, latticeCells) ? !prefer : prefer;
}

void noteScanTime(RunState& rs, int64_t work, bool split, bool probe, double seconds) {
    ScanTimes& t = rs.scanTimes;
    if (work > 0) {
        double& slot = split ? t.split : t.sequential;
        const double perUnit = seconds / static_cast<double>(work);
        slot = slot > 0 ? (slot + perUnit) / 2 : perUnit;
    }
    if (t.scans == t.nextProbe) {
        // the gap doubles while the probe finds the form it took the slower
        const bool found = probe && t.sequential > 0 && t.split > 0 && (t.split < t.sequential) == split;
        t.gap = found ? ScanTimes::FirstGap : std::min(t.gap * 2, ScanTimes::LongestGap);
        t.nextProbe = t.scans + t.gap;
    }
    ++t.scans;
}

ScanPlan planScan(const Program& p, const RunState& rs, const RulesFrame& fr, const SlotRows& r, bool inside,
                  int64_t latticeCells) {
    ScanPlan pl;
    Chooser c(p, pl);
    const int32_t* F = p.Fine.data();

    // ---- plane access and the sample
    pl.unchecked = c.take(ScanForm::Unchecked, inside, "a reach leaves the planes");
    const bool ahead = c.take(ScanForm::SampleAhead, pl.unchecked, "the checked scan gathers at each cell");
    pl.sampling = !ahead ? Sampling::Gather : nowWrittenByScan(p, rs, fr) ? Sampling::Watched : Sampling::Ahead;
    // the sparse test is a function of the cell's sample of CellNow where
    // there is no first kernel slot (OrxBase stays as it is), the variant is
    // 1 to 4 (no sample of CellPrev), the divisor cannot raise, and there is
    // no drawing mask and no per-cell tail (which could switch the mask on)
    {
        const int32_t sel = F[307];
        const bool holds = ahead && r.first == NoRow && sel >= 1 && sel <= 4 && F[365] != 0 && rs.chkNoDraw == 0 &&
                           rs.SemiLoadOn == 0;
        pl.sparseByTable = c.take(ScanForm::SparseByTable, holds,
                                  "no sample ahead, a first slot, a variant 5..10, a divisor 0, or the tail");
    }

    // ---- kernel slots: a group that changes no value is passed over (the
    // groups described once, for this form and the lean form's steady slots)
    const SlotGroups groups = SlotGroups::of(r);
    if (c.take(ScanForm::SlotGroups, true, "")) {
        pl.busy5to7 = groups.s5to7.busy();
        pl.busy8to10 = groups.s8to10.busy();
        pl.busy12to16 = groups.s12to16.busy();
        pl.busy20to22 = groups.s20to21.busy() || groups.s22.busy();
    }
    pl.slotsAround = !c.take(ScanForm::SlotCentres, !slotsReadAround(r), "a slot reads around the centres");

    // ---- the pipeline's optional terms
    if (c.take(ScanForm::TermGroups, true, "")) {
        pl.groups.small = anyNonZero(F, {347, 352, 165, 116, 392, 294, 290}) || F[170] != 1 || F[124] != 1 ||
                          F[169] != 1;
        pl.groups.scoreCmp = anyNonZero(F, {334, 335, 336, 337, 338, 339});
        pl.groups.valueCmp = anyNonZero(F, {340, 341, 342, 343, 344, 345});
        pl.groups.ifWeight = anyNonZero(F, {73, 348, 300, 310, 368, 354, 318, 388, 389});
    }
    for (const PipeTermRow& t : pipeTerms())
        if (t.on(F, rs, pl.groups)) pl.terms.add(t.term);

    // ---- the neighbour iteration
    pl.hitValueTable = c.take(ScanForm::HitValueTable, fr.hitValueRemOn, "HitValueMod is 0");
    // no hit test can raise
    pl.hitsCounted = c.take(ScanForm::HitsCounted,
                            pl.hitValueTable && !fr.nbTestModEven.canRaise() && !fr.nbTestModOdd.canRaise(),
                            "a hit test can raise, or no remainder table");
    // every entry of the weight row the lookup can reach is the same (the
    // weight count 1, 2, 4 or 8 keeps every index inside the row) and
    // neither the lookup nor the mix index can raise
    {
        const int32_t count = F[117];
        bool equal = count == 1 || count == 2 || count == 4 || count == 8;
        for (int i = 1; equal && i < count; ++i) equal = p.WeightTab[i] == p.WeightTab[0];
        pl.weightFixed = c.take(ScanForm::WeightFixed, equal && !fr.weightIdxMixMod.canRaise(),
                                "the weight row differs where the lookup reaches, or the mix index can raise");
    }
    // a hash value h lies in (-|m|, |m|); with m = 0 the hash raises first
    {
        const uint32_t m = fr.nbHashMod.magnitude();
        const bool hashOn = m != 0;
        if (c.take(ScanForm::HashRange, hashOn, "the hash divisor is 0")) {
            pl.hashQuotZero = fr.hitQuotDiv.divisor() != 0 && fr.hitQuotDiv.magnitude() >= m;
            pl.hashRemZero = fr.hitRemMod.magnitude() == 1;
            pl.hashRemSelf = fr.hitRemMod.divisor() != 0 && fr.hitRemMod.magnitude() >= m && !pl.hashRemZero;
        }
        // a hit sets the value to (value + score + weight) Mod the hash
        // divisor: the value term the value itself (factor 1, mask 0), no P
        // term and no counter term
        pl.hashFolded = c.take(ScanForm::HashFolded,
                               pl.hitsCounted && pl.weightFixed && pl.hashQuotZero && pl.hashRemZero &&
                                   fr.nbHashMod.divisor() > 0 && F[11] == 1 && F[386] == 0 && rs.chkMainOff == 0 &&
                                   F[360] == 0,
                               "a hit is not (value + k) Mod m");
    }
    pl.finalRemZero = c.take(ScanForm::FinalRemainder, F[214] == 1, "the final remainder is not by 1");

    // ---- the writers
    // the Main write's divisor is fixed but for the cell's value where
    // RuleMix's share is taken by 1 (0, and it cannot raise) and no kernel
    // slot writes OrxVal145
    pl.mainDivFixed = c.take(ScanForm::MainDivTable,
                             F[211] == 1 && rs.chkOrxx == 0 && catalogueRow(F[145]) == NoRow,
                             "RuleMix's share or OrxVal145 varies");
    pl.mainDivSafe = pl.mainDivFixed && fr.mainDivNoRaise;
    if (c.take(ScanForm::LifePassed, true, "")) {
        // a remainder of a magnitude by |d| lies in (-|d|, |d|)
        const Table<int32_t, 0, 8>* const tabs[4] = {&p.SurvivalTab, &p.BirthTab, &p.ReBirthTab, &p.DeathTab};
        pl.lifeAny = false;
        for (int g = 0; g < 4; ++g) {
            const int64_t u = fr.lifeMod[g].magnitude();
            bool reach = fr.lifeMod[g].canRaise();
            for (int32_t v : *tabs[g]) reach = reach || (v > -u && v < u);
            pl.lifeTest[g] = reach;
            pl.lifeAny = pl.lifeAny || reach;
        }
    }
    if (c.take(ScanForm::SparkPassed, true, "")) {
        // a residue is 0..8, or -2 for the most negative value
        auto residueIn = [](const Table<int32_t, 0, 8>& t) {
            for (int32_t v : t)
                if ((v >= 0 && v <= 8) || v == -2) return true;
            return false;
        };
        pl.sparkAny = residueIn(p.SparkTab) || residueIn(p.Itemp2Tab);
    }

    // ---- the lean updated cell: none of the optional terms, the folded
    // neighbour iteration without a centre visit, chkOrxx clear (unchecked
    // scans only)
    pl.lean.on = c.take(ScanForm::Lean,
                        pl.unchecked && pl.terms.none() && rs.chkOrxx == 0 && (rs.chkWW == 0 || rs.chkWW == 1) &&
                            pl.hashFolded && !fr.centreOn,
                        leanBlockedBy(pl, rs, fr));
    const bool steady = c.allowed(ScanForm::LeanSteady), fixed = c.allowed(ScanForm::LeanFixed),
               table = c.allowed(ScanForm::LeanHitTable);
    if (pl.lean.on) pl.lean.decide(p, rs, fr, r, groups, steady, fixed, table);
    c.take(ScanForm::LeanSteady, pl.lean.on, "no lean form");
    c.take(ScanForm::LeanFixed, pl.lean.mixFixed, "no lean form, or RuleMix reads a slot that moves");
    c.take(ScanForm::LeanHitTable, pl.lean.hitTable, "the offset or the target moves, or chkOrxC");

    // ---- the lean updated cell in vector lanes: the reason names the first
    // term that keeps it scalar (engine/lanes/lane_plan.h)
    {
        const char* why = c.allowed(ScanForm::Lanes) ? LanePlan::refusal(p, rs, fr, r, pl) : "";
        pl.lanes.on = c.take(ScanForm::Lanes, why == nullptr, why);
    }

    // ---- the split scan: no value runs through the whole scan but the run
    // values the join compares (not the MIDI counters, nor a RuleCounter
    // kept from cell to cell), no per-cell tail (which writes zones away
    // from the cell and runs at every cell), and no write away from the
    // cell (FreakSpread's move, which may also read another cell's CellNext
    // byte); a cell's write of CellNow, CellPrev or CellPrev2 at itself is
    // the block's own or compared (BlockGuard), and the blocks are checked
    // against the sequential scan where they join (engine/split_scan.h)
    {
        const bool freakMoves = rs.FreakCount > 0 && fr.freak.valid;
        pl.splitPossible = c.allowed(ScanForm::Split) && pl.unchecked && pl.sampling != Sampling::Gather &&
                           rs.SemiLoadOn == 0 && rs.chkNoDraw == 0 && !rs.MidiOn && F[231] == 0 && !freakMoves &&
                           p.workers.threads() > 1 && latticeCells > 0;
        pl.splitProbe = pl.splitPossible && splitProbes(p, rs, latticeCells);
        // why not: the first condition that fails
        const char* whyNot = !pl.unchecked                      ? "the checked scan"
                             : pl.sampling == Sampling::Gather  ? "the sample gathered at each cell"
                             : rs.SemiLoadOn != 0               ? "the per-cell tail"
                             : rs.chkNoDraw != 0                ? "the drawing mask"
                             : rs.MidiOn                        ? "the MIDI counters"
                             : F[231] != 0                      ? "a kept RuleCounter"
                             : freakMoves                       ? "FreakSpread's move"
                             : p.workers.threads() <= 1         ? "one thread"
                             : latticeCells <= 0                ? "no lattice cell"
                                                                : "too little work for the threads";
        pl.split = c.take(ScanForm::Split, pl.splitPossible && splitPays(p, rs, latticeCells), whyNot);
        pl.splitKeepsHistory = pl.split && rs.FreakCount > 0;
        // (where a slot reads around the centres, the slots take all 27 cells
        // around the cell, CellPrev's and CellPrev2's among them)
        pl.splitHistoryOwn = pl.splitKeepsHistory && !pl.slotsAround && !historyReadAround(p, r);
        pl.splitKeepsNow = pl.splitKeepsHistory || (pl.split && rs.chkFrameReal == 1 && !fr.frameSkip);
    }
    return pl;
}

} // namespace cx
