// Every fast form of the cell scan held against its plain form, one row a
// form: the scan of a small lattice with the form as the plan takes it, and
// the same scan with that form alone switched off (Program::FormsOff), from
// the same state drawn at random: every parameter, every table the scan
// reads, the run state (switches, kept values) and the bytes of all six
// planes, edge values mixed in. Where the plan takes the form, both scans
// must leave the same planes, canvas and run values and end with the same
// error at the same cell; a failure names the form and the case.
//
// Each row draws everything at random and then, in most cases, pushes the
// conditions of its form towards holding: all of them, or all but one, so
// that the form is taken often and also just missed (a condition that the
// plan forgets then shows as a difference). The push is a weighting only:
// the row holds whatever is drawn.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "compose/compose.h"
#include "engine/engine.h"
#include "engine/kernel_catalogue.h"
#include "engine/lanes/lane_cell.h"
#include "engine/run_state.h"
#include "engine/scan_plan.h"
#include "program/program.h"
#include "tests/unit/run_values.h"

using namespace cx;

namespace {

constexpr int32_t Min = INT32_MIN, Max = INT32_MAX;

// The random draws of one case.
class Draw {
public:
    explicit Draw(uint64_t seed) : r_(seed * 0x9E3779B97F4A7C15ull + 7) {}
    uint64_t next() { return r_(); }
    bool chance(int percent) { return static_cast<int>(r_() % 100) < percent; }
    int32_t in(int32_t lo, int32_t hi) {
        return lo + static_cast<int32_t>(r_() % static_cast<uint64_t>(static_cast<int64_t>(hi) - lo + 1));
    }
    template <class T, size_t N>
    T pick(const T (&v)[N]) {
        return v[r_() % N];
    }
    // A parameter or run value: small values, the edges of what a divisor,
    // factor or selector takes, and any 32-bit value.
    int32_t value() {
        static const int32_t edges[] = {0,   -1,  1,   2,          -2,          3,   255, 256, Min,
                                        Max, Min + 1, Max - 1, 1000000000, -1000000000, 1 << 29, 1 << 30};
        const int k = in(0, 99);
        if (k < 20) return 0;
        if (k < 30) return 1;
        if (k < 55) return in(-3, 12);
        if (k < 70) return pick(edges);
        if (k < 85) return in(-1000, 1000);
        return static_cast<int32_t>(static_cast<uint32_t>(r_()));
    }
    // A switch's value: mostly clear, often ticked, now and then grey.
    int32_t box() {
        const int k = in(0, 9);
        return k < 6 ? 0 : k < 9 ? 1 : 2;
    }
    // A cell byte: 0 and 1 often, 255 and any byte.
    uint8_t cell() {
        const int k = in(0, 19);
        return k < 8 ? 0 : k < 13 ? 1 : k < 15 ? 255 : static_cast<uint8_t>(r_());
    }

private:
    std::mt19937_64 r_;
};

// The state a case starts from, set on a program and a run.
struct Case {
    Program& p;
    RunState& rs;
    Draw& d;
    int w, h, margin;
    // the case's number in its row (1, 2, ...): a push that goes through a
    // list in turn takes the case's entry
    uint64_t nth;
};

void drawTable(Case& c, Table<int32_t, 0, 8>& t) {
    // a rule table: residues 0..8 mostly, now and then a table no residue hits
    const bool none = c.d.chance(25);
    for (int i = 0; i <= 8; ++i)
        t[i] = none ? c.d.pick({-1, 9, 12, 300, Min}) : c.d.chance(75) ? c.d.in(0, 8) : c.d.value();
}

// The parameters that divide, and the table sizes with the largest size
// each table takes: a value 0, or past its table, raises.
const std::vector<int> Divisors = {9,   10,  22,  24,  25,  26,  27,  28,  64,  89,  91,  115, 118,
                                   119, 132, 138, 144, 146, 147, 173, 174, 175, 191, 211, 212, 213,
                                   214, 215, 216, 217, 218, 222, 223, 224, 225, 228, 282, 286, 302,
                                   328, 357, 358, 365, 371, 414, 415, 436, 437, 438};
const std::pair<int, int32_t> TableSizes[] = {{288, 8}, {117, 9}, {120, 9}, {303, 36}};

void drawEverything(Case& c) {
    Program& p = c.p;
    RunState& rs = c.rs;
    Draw& d = c.d;
    for (int n = 0; n <= 438; ++n) p.Fine[n] = d.value();
    // Divisors and table sizes drawn at 0 or past a table as often as any
    // value would end nearly every case at its first updated cell: they
    // mostly take a usable value, now and then an edge (a weighting only;
    // the remaining parameters keep their draws).
    for (int n : Divisors)
        if (d.chance(85)) p.Fine[n] = d.chance(80) ? d.in(1, 12) : d.pick({-2, -3, 255, 256, 1 << 29, Max, Min});
    for (auto [n, size] : TableSizes)
        if (d.chance(85)) p.Fine[n] = d.in(1, size);
    // the lattice: every cell of a small canvas at a step of 1 to 3
    p.Fine[295] = d.in(1, 3);
    p.Fine[308] = p.Fine[309] = 1;
    // the morph selects' distances, mostly near (so that the unchecked scan
    // is taken)
    if (d.chance(85)) p.Fine[317] = d.in(-2, 2);
    if (d.chance(85)) p.Fine[385] = d.in(-2, 2);

    for (int i = 0; i <= 17; ++i) p.DstOffset[i] = d.chance(90) ? d.in(-2, 2) : d.value();
    const int32_t w0 = d.value();
    const bool equalRow = d.chance(50);
    for (int i = 0; i <= 8; ++i) p.WeightTab[i] = equalRow ? w0 : d.value();
    for (auto* t : {&p.CCWeightTab, &p.CWeightTab, &p.CenterTab, &p.DissTab})
        for (int i = 0; i <= 8; ++i) (*t)[i] = d.value();
    for (int i = 0; i <= 71; ++i) p.RndWeightTab[i] = d.value();
    for (auto* t : {&p.NbGreen, &p.BothCountGreen, &p.BothSumGreen, &p.AlGreen, &p.BMGreen})
        for (int i = 0; i <= 8; ++i) (*t)[i] = d.chance(60) ? 1 : d.chance(90) ? 0 : d.value();
    for (auto* t : {&p.SinTab, &p.XtraTab, &p.SimpleTab, &p.Simple1Tab, &p.JunkTab, &p.CWTab, &p.CW1Tab,
                    &p.Xtra2Tab, &p.SparkTab, &p.SwtTab, &p.Itemp2Tab, &p.Cell2Tab, &p.CellTab, &p.FreakTab,
                    &p.SurvivalTab, &p.BirthTab, &p.ReBirthTab, &p.DeathTab, &p.Cell3Tab, &p.SurviveMix,
                    &p.BirthMix, &p.ReBirthMix, &p.DeathMix})
        drawTable(c, *t);
    for (int i = 0; i <= 7; ++i) p.ArrayColour[i] = static_cast<int32_t>(d.next() & 0xFFFFFF);
    p.ColMinOff = d.chance(50) ? d.in(-3, 3) : d.value();

    // the run state: the snapshot's switches and values, and the values
    // kept from cell to cell
    for (int32_t* v : {&rs.chkWW, &rs.chkNT, &rs.chkCVON, &rs.chkCO, &rs.chkMainOff, &rs.chkOrxA, &rs.ChkOrxD,
                       &rs.chkJunkOn, &rs.chkOrxC, &rs.chkWMore, &rs.chkWild, &rs.chkFrameReal, &rs.chkMainH,
                       &rs.chkSimpleD, &rs.chkFineS, &rs.chkOrxx, &rs.chkXC, &rs.chkW2P, &rs.chkW1P, &rs.chkWP,
                       &rs.chkStand, &rs.chkFast1, &rs.chkFast2, &rs.chkAl, &rs.chkBM, &rs.chkNoDraw,
                       &rs.SemiLoadOn})
        *v = d.box();
    rs.ScoreMixOn = d.in(0, 1);
    rs.Label17Style = d.chance(80) ? 0 : 1;
    rs.FreakCount = d.chance(70) ? 0 : d.in(1, 3);
    rs.LifeRulesOn = d.chance(50);
    rs.CWWeightCount = d.chance(70) ? 0 : d.in(1, 3);
    rs.WeightTabEmpty = d.in(0, 1);
    rs.AndMixOn = d.chance(80) ? 0 : 1;
    rs.ColSlack = d.in(-1, 2);
    rs.RowSlack = d.in(-1, 2);
    rs.CanvasW = c.w;
    rs.CanvasH = c.h;
    rs.Gen = d.in(0, 20);
    rs.MidiOn = d.chance(20);
    for (int32_t* v : {&rs.OrxBase,    &rs.OrxVal17,   &rs.OrxVal32,    &rs.OrxVal60,
                       &rs.OrxVal61,   &rs.OrxVal68,   &rs.OrxVal86,   &rs.OrxVal88,    &rs.OrxVal121,
                       &rs.OrxVal145,  &rs.OrxVal171,  &rs.OrxVal226,  &rs.OrxVal227,   &rs.OrxVal229,
                       &rs.OrxVal283,  &rs.OrxVal285,  &rs.OrxVal292,  &rs.OrxVal301,   &rs.OrxVal359,
                       &rs.OrxVal15,   &rs.MorphOffset, &rs.MorphIndex, &rs.MorphGate,  &rs.SparseMask,
                       &rs.SparseVal,  &rs.PrevNbOr,   &rs.PrevNbSum,  &rs.PrevNbCount, &rs.RuleCounter,
                       &rs.CellWeight, &rs.RuleMix,    &rs.CwBase,     &rs.CwScale,     &rs.FrameEdgeHit,
                       &rs.RuleVal0,   &rs.CvonFactor, &rs.ZoneVal,    &rs.MidiLive,    &rs.MidiLive2,
                       &rs.MidiSpread, &rs.BMCount})
        *v = d.value();
    // (a scan starts with RuleVal 0: every cell leaves it so)
    rs.RuleVal = 0;

    // the planes, margins included; the drawing and the regions hold zone
    // labels
    for (CellPlane* pl : {&p.CellNow, &p.CellNext, &p.CellPrev, &p.CellPrev2, &p.DrawGrid, &p.CellRegion})
        pl->create(c.w, c.h, c.margin);
    for (CellPlane* pl : {&p.CellNow, &p.CellNext, &p.CellPrev, &p.CellPrev2})
        for (auto& b : pl->bytes()) b = d.cell();
    for (CellPlane* pl : {&p.DrawGrid, &p.CellRegion})
        for (auto& b : pl->bytes()) b = d.chance(70) ? 0 : static_cast<uint8_t>(d.in(0, 12));
}

// ---- the pushes towards each form's conditions ---------------------------------------

// Every condition is pushed, or every one but one (skip: the number of the
// push left out, in the order they are made), so that a case can just miss
// the form by any one of its conditions.
struct Push {
    Case& c;
    int skip;
    int made = 0;
    bool some() { return made++ != skip; }
    void fine(int n, int32_t v) {
        if (some()) c.p.Fine[n] = v;
    }
    void run(int32_t RunState::*m, int32_t v) {
        if (some()) c.rs.*m = v;
    }
    // a selector value that runs no kernel
    int32_t idle() { return c.d.pick({0, 1, 69, 68, 158, -1}); }
};

void nearReach(Push& u) {
    for (int i = 0; i <= 17; ++i)
        if (u.some()) u.c.p.DstOffset[i] = u.c.d.in(-2, 2);
    u.fine(317, 1);
    u.fine(385, 1);
}

void idleSlots(Push& u) {
    for (int n : {17, 18, 32, 283, 284, 285, 61, 171, 68, 359, 60, 145, 301, 121, 292, 226, 227, 229, 86, 87, 88,
                  15})
        if (u.some()) u.c.p.Fine[n] = u.idle();
    // signs of 1 and 0
    for (int n : {283, 285, 359, 226, 227, 229, 15})
        if (u.c.d.chance(30)) u.c.p.Fine[n] = u.c.d.pick({1, 0, 69, 158});
}

void centreSlots(Push& u) {
    for (int n : {17, 18, 32, 283, 284, 285, 61, 171, 68, 359, 60, 145, 301, 121, 292, 226, 227, 229, 86, 87, 88,
                  15})
        if (u.some()) u.c.p.Fine[n] = u.c.d.pick({0, 1, 2, 3, 143, 144, 155, 69, 145, 149});
}

void hitsCounted(Push& u) {
    u.fine(436, u.c.d.pick({1, 2, 7, 256, Max, -3}));
    // small test divisors and a target they can reach, so that neighbours hit
    u.fine(22, u.c.d.pick({1, 2, 3, 4, 7, 64, 1 << 30, Max, -3, Min}));
    u.run(&RunState::OrxVal68, u.c.d.in(0, 3));
}

void weightFixed(Push& u) {
    u.fine(117, u.c.d.pick({1, 2, 4, 8}));
    const int32_t w = u.c.d.value();
    for (int i = 0; i <= 8; ++i)
        if (u.some()) u.c.p.WeightTab[i] = w;
    u.fine(119, u.c.d.pick({1, 2, 5, Max, -7}));
}

void hashFolded(Push& u) {
    hitsCounted(u);
    weightFixed(u);
    u.fine(9, u.c.d.pick({1, 2, 7, 1000, 1 << 29, (1 << 29) + 1, 3 << 29, Max}));
    u.fine(213, u.c.d.pick({Max, Min, 1 << 30}));
    u.fine(212, u.c.d.pick({1, -1}));
    u.fine(11, 1);
    u.fine(386, 0);
    u.fine(360, 0);
    u.run(&RunState::chkMainOff, 0);
}

// The parameters of a group of optional terms and the value each has where
// its term is off (0, or 1 for a factor).
struct GroupParam {
    int n;
    int32_t off;
};
struct TermGroup {
    PipeTerm term;
    std::vector<GroupParam> params;
};
const std::vector<TermGroup>& termGroups() {
    static const std::vector<TermGroup> g = {
        {PipeTerm::SmallTerms,
         {{347, 0}, {352, 0}, {165, 0}, {116, 0}, {392, 0}, {294, 0}, {290, 0}, {170, 1}, {124, 1}, {169, 1}}},
        {PipeTerm::ScoreCmp, {{334, 0}, {335, 0}, {336, 0}, {337, 0}, {338, 0}, {339, 0}}},
        {PipeTerm::IfWeightSum,
         {{73, 0}, {348, 0}, {300, 0}, {310, 0}, {368, 0}, {354, 0}, {318, 0}, {388, 0}, {389, 0}}},
        {PipeTerm::ValueCmp, {{340, 0}, {341, 0}, {342, 0}, {343, 0}, {344, 0}, {345, 0}}},
    };
    return g;
}
const TermGroup& groupOf(PipeTerm t) {
    for (const TermGroup& g : termGroups())
        if (g.term == t) return g;
    return termGroups().front();
}

// A value of a group's parameter that is not the one of its term off.
int32_t onValue(Draw& d, const GroupParam& g) {
    const int32_t v = d.value();
    return v != g.off ? v : g.off + d.pick({1, -1, 2, Max - 1});
}

// A group's parameters set off; in some cases all but one, which keeps a
// value of its own that is not off (the term is then on, and the forms
// that pass over the group must not be taken).
void groupOff(Case& c, const TermGroup& g) {
    for (const GroupParam& one : g.params) c.p.Fine[one.n] = one.off;
    if (!c.d.chance(30)) return;
    const GroupParam& one = g.params[static_cast<size_t>(c.d.in(0, static_cast<int32_t>(g.params.size()) - 1))];
    c.p.Fine[one.n] = onValue(c.d, one);
}

// Each optional term of the pipeline switched off (its group all but one
// parameter now and then: groupOff).
void termOff(Push& u, PipeTerm t) {
    Case& c = u.c;
    switch (t) {
    case PipeTerm::Both: c.p.Fine[412] = 0; break;
    case PipeTerm::BmCount: c.rs.chkBM = 0; break;
    case PipeTerm::Weight2: c.rs.chkW2P = 0; break;
    case PipeTerm::SmallTerms: groupOff(c, groupOf(t)); break;
    case PipeTerm::CwWeights: c.rs.CWWeightCount = 0; break;
    case PipeTerm::ScoreCmp: groupOff(c, groupOf(t)); break;
    case PipeTerm::IfWeightSum:
        if (c.d.chance(50)) c.rs.WeightTabEmpty = 1;
        else groupOff(c, groupOf(t));
        break;
    case PipeTerm::IfWeight: c.rs.chkWP = 0; break;
    case PipeTerm::CwRepeat: c.rs.chkW1P = 0; break;
    case PipeTerm::ValueCmp: groupOff(c, groupOf(t)); break;
    case PipeTerm::SmallAgain: c.rs.chkFineS = 0; break;
    case PipeTerm::SimpleAgain: c.rs.chkSimpleD = 0; break;
    case PipeTerm::AndMix: c.rs.AndMixOn = 0; break;
    case PipeTerm::Wild: c.rs.chkWild = 0; break;
    case PipeTerm::RandomWeight: c.rs.Label17Style = 0; break;
    case PipeTerm::Sin: c.p.Fine[126] = 0; break;
    case PipeTerm::Junk: c.rs.chkJunkOn = 0; break;
    }
}

// Every optional term off, each group of them as a whole.
void everyTermOff(Push& u) {
    for (const TermGroup& g : termGroups())
        for (const GroupParam& one : g.params) u.c.p.Fine[one.n] = one.off;
    for (const PipeTermRow& t : pipeTerms()) {
        bool grouped = false;
        for (const TermGroup& g : termGroups()) grouped = grouped || g.term == t.term;
        if (!grouped) termOff(u, t.term);
    }
}

// A case that runs to the end of its lattice: every divisor and table size
// usable (none 1, which would take every term away), the divisors made of
// a parameter and a cell's or a slot's value too.
void runsThrough(Case& c) {
    for (int n : Divisors) c.p.Fine[n] = c.d.pick({2, 3, 5, 7, 12, 1000, -7, 1 << 29});
    for (auto [n, size] : TableSizes) c.p.Fine[n] = c.d.in(1, size);
    for (int n : {69, 137, 172, 94}) c.p.Fine[n] = 1000;
    for (int n : {293, 98, 92}) c.p.Fine[n] = 0;
    c.p.Fine[231] = c.d.pick({0, 1, 7});
}

void lean(Push& u) {
    nearReach(u);
    hashFolded(u);
    // now and then one optional term is left as drawn (mostly on), the
    // others off: the lean form must then not be taken
    const int spared = u.c.d.chance(35) ? u.c.d.in(0, PipeTermCount - 1) : -1;
    for (const PipeTermRow& t : pipeTerms())
        if (static_cast<int>(t.term) != spared && u.some()) termOff(u, t.term);
    u.run(&RunState::chkOrxx, 0);
    u.run(&RunState::chkWW, u.c.d.in(0, 1));
    u.run(&RunState::chkOrxA, 0);
}

void leanFixed(Push& u) {
    lean(u);
    idleSlots(u);
    u.fine(367, 0);
    for (int n : {168, 166, 167})
        if (u.some()) u.c.p.Fine[n] = 0;
    u.fine(111, 0);
    u.fine(306, 0);
    u.run(&RunState::chkOrxC, 0);
}

// The lean form in lanes: the lean form, the sparse test by table, no
// write of CellNow and none of the terms the lanes leave to the scalar form
// (a kept counter, the MIDI counters, the frame, MainH and Al writes,
// XtraStep), RuleMix and OrxSum out of the rule values, divisors
// that cannot raise; the kernel slots now idle, now running kernels (a slot
// that moves from cell to cell keeps the scalar form).
void lanes(Push& u) {
    Draw& d = u.c.d;
    lean(u);
    // lattice steps 1 to 5: the sources packed in vectors at steps 2 to 4,
    // one by one at 5
    u.fine(295, d.in(1, 5));
    // test divisors whose hits among the moving sums are one to a few (the
    // hit test by compares), or more (by the table)
    if (d.chance(50)) u.fine(22, d.pick({90, 99, 127, 170, 255, 300, 1000}));
    if (d.chance(40)) idleSlots(u);
    else if (d.chance(50)) centreSlots(u);
    u.fine(381, u.idle());
    u.fine(307, d.in(1, 4));
    u.fine(365, d.pick({1, 2, 3, 7, 255, Max}));
    u.run(&RunState::chkNoDraw, 0);
    u.run(&RunState::SemiLoadOn, 0);
    u.fine(231, 0);
    if (u.some()) u.c.rs.MidiOn = false;
    if (u.some()) u.c.rs.FreakCount = 0;
    u.run(&RunState::chkFrameReal, 0);
    u.fine(301, 1);
    u.fine(302, 1);
    u.fine(327, 0);
    u.run(&RunState::chkMainH, 0);
    // the life rules and Spark now and then, with divisors that cannot raise
    if (d.chance(50)) {
        u.c.rs.LifeRulesOn = false;
    } else {
        for (int g = 0; g < 4; ++g) u.fine(25 + g, d.pick({1, 2, 3, 9, 13, Max}));
        u.fine(120, d.pick({1, 2, 5, 9, 12, Max}));
    }
    if (d.chance(50)) u.fine(371, d.pick({1, 2, 7, 1000, Max}));
    u.run(&RunState::chkAl, 0);
    u.fine(92, 0);
    u.fine(111, 0);
    u.fine(367, 0);
    for (int n : {168, 166, 167})
        if (d.chance(70)) u.fine(n, 0);
    u.fine(211, 1);
    u.fine(145, u.idle());
    u.fine(69, d.pick({0, 1, 5, 7, Max, Min}));
    u.fine(293, d.pick({0, 1, -1, 2, 7}));
    for (int n : {132, 191, 357, 358, 64, 10, 215, 214, 174, 175, 173})
        if (d.chance(80)) u.fine(n, d.pick({1, 2, 3, 9, 99, -7, 1000000000, Max, Min}));
    u.fine(288, d.in(1, 8));
    if (d.chance(50)) u.fine(306, 0);
    if (d.chance(50)) u.fine(65, 0);
}

struct Row {
    ScanForm form;
    std::function<void(Push&)> push;
};

const std::vector<Row>& rows() {
    static const std::vector<Row> v = {
        {ScanForm::Unchecked, nearReach},
        {ScanForm::SampleAhead,
         [](Push& u) {
             nearReach(u);
             // and writes of CellNow now and then, which the sample watches
             if (u.c.d.chance(30)) u.c.rs.FreakCount = 1;
         }},
        {ScanForm::SparseByTable,
         [](Push& u) {
             nearReach(u);
             u.fine(381, u.idle());
             u.fine(307, u.c.d.in(1, 4));
             u.fine(365, u.c.d.pick({1, 2, 3, 7, 255, 256, Max, -1, -5, Min}));
             u.run(&RunState::chkNoDraw, 0);
             u.run(&RunState::SemiLoadOn, 0);
         }},
        {ScanForm::SlotGroups, idleSlots},
        {ScanForm::SlotCentres, centreSlots},
        {ScanForm::HitValueTable, [](Push& u) { u.fine(436, u.c.d.pick({1, 2, 7, 256, Max, -1, -3, Min})); }},
        {ScanForm::HitsCounted, hitsCounted},
        {ScanForm::WeightFixed, weightFixed},
        {ScanForm::HashRange,
         [](Push& u) {
             u.fine(9, u.c.d.pick({1, 2, 7, -7, 1000, Max, Min}));
             u.fine(213, u.c.d.pick({0, 1, 7, 8, -8, Max, Min}));
             u.fine(212, u.c.d.pick({0, 1, -1, 7, 8, -8, Max, Min}));
         }},
        {ScanForm::HashFolded, hashFolded},
        {ScanForm::FinalRemainder, [](Push& u) { u.fine(214, 1); }},
        {ScanForm::MainDivTable,
         [](Push& u) {
             u.fine(211, 1);
             u.run(&RunState::chkOrxx, 0);
             u.fine(145, u.idle());
             u.fine(69, u.c.d.pick({0, 1, -1, 2, 7, Max, Min}));
             u.fine(293, u.c.d.pick({0, 1, -1, 2, 7}));
         }},
        {ScanForm::LifePassed,
         [](Push& u) {
             u.c.rs.LifeRulesOn = true;
             for (int g = 0; g < 4; ++g) u.fine(25 + g, u.c.d.pick({1, 2, 3, 9, -1, 0, Max}));
         }},
        {ScanForm::SparkPassed, [](Push&) {}}, // the rule tables miss every residue in a quarter of the cases
        // every third case each group off as a whole (or left as drawn);
        // the others take each parameter of every group in turn, on alone,
        // the other parameters of all the groups off: a group test that
        // forgets one of its parameters passes over a term that is on
        // (and cells that take the update, where the terms run: the sparse
        // test's variant 1 to 4 by a divisor above the sample, no offset)
        {ScanForm::TermGroups,
         [](Push& u) {
             Case& c = u.c;
             u.fine(307, c.d.in(1, 4));
             u.fine(365, c.d.pick({256, 1000, Max}));
             u.fine(376, 0);
             if (c.nth % 3 == 0) {
                 for (const TermGroup& g : termGroups())
                     if (u.some()) termOff(u, g.term);
                 return;
             }
             std::vector<std::pair<const TermGroup*, const GroupParam*>> all;
             for (const TermGroup& g : termGroups())
                 for (const GroupParam& one : g.params) all.push_back({&g, &one});
             const auto [g, one] = all[c.nth % all.size()];
             everyTermOff(u);
             runsThrough(c);
             // the parity test by CellNow's byte alone (CellPrev2 a copy of
             // CellPrev), which is 0 or 1 at most cells
             const auto prev = c.p.CellPrev.bytes();
             std::copy(prev.begin(), prev.end(), c.p.CellPrev2.bytes().begin());
             c.p.Fine[349] = c.d.in(0, 1);
             // a weight row that differs from hit to hit, into which the
             // IfWeightSum terms enter
             c.p.Fine[117] = c.d.in(2, 9);
             for (int i = 0; i <= 8; ++i) c.p.WeightTab[i] = c.d.in(-1000, 1000);
             c.p.Fine[one->n] = onValue(c.d, *one);
             if (g->term == PipeTerm::IfWeightSum) c.rs.WeightTabEmpty = 0;
         }},
        {ScanForm::Lean, lean},
        {ScanForm::LeanSteady,
         [](Push& u) {
             lean(u);
             idleSlots(u);
         }},
        {ScanForm::LeanFixed, leanFixed},
        {ScanForm::LeanHitTable,
         [](Push& u) {
             leanFixed(u);
             u.fine(68, u.idle());
             u.fine(15, u.c.d.pick({0, 1, 69, -1}));
         }},
        // the split scan runs on three threads (the test's pool), in the lean
        // form or the full one; in half the cases with the sparse test by
        // table too; now and then with writes of CellNow, CellPrev and
        // CellPrev2 (FreakSpread, the frame edge), which a block makes where
        // they are its own and compares elsewhere. The case's canvas is
        // often wide enough for blocks of several columns (setupOf), and the
        // reach then mostly short, so that blocks own cells.
        {ScanForm::Split,
         [](Push& u) {
             Draw& d = u.c.d;
             const bool leaned = d.chance(50);
             if (leaned) lean(u);
             else nearReach(u);
             if (d.chance(50)) {
                 idleSlots(u);
                 for (int i = 0; i <= 17; ++i)
                     if (d.chance(90)) u.c.p.DstOffset[i] = d.in(-1, 1);
                 // now and then one kernel slot alone carries a value from
                 // cell to cell that each updated cell changes (no kernel, a
                 // sign of -1), which neither RuleMix nor OrxSum takes at
                 // each cell (the lean form leaves OrxSum to the end): the
                 // blocks' entries then differ in that value alone, which
                 // the join's check must see
                 if (leaned && d.chance(80)) {
                     struct Carried {
                         int slot, mixWeight; // its share of RuleMix, if any
                     };
                     static const Carried carried[] = {{283, 0},   {285, 0},   {359, 0}, {226, 167},
                                                       {227, 168}, {229, 166}, {15, 0}};
                     for (const Carried& k : carried) u.c.p.Fine[k.slot] = d.pick({0, 1, 69, 158});
                     const Carried& one = d.pick(carried);
                     u.c.p.Fine[one.slot] = -1;
                     if (one.mixWeight != 0) u.c.p.Fine[one.mixWeight] = 0;
                     // (a case that runs through, in the lean form, with no
                     // first slot, many updated cells, not as many in every
                     // column: those whose sample of CellNow is not 0)
                     everyTermOff(u);
                     runsThrough(u.c);
                     hashFolded(u);
                     for (auto [n, v] : {std::pair{111, 0}, {367, 0}, {231, 0}, {381, 0}, {307, d.in(2, 4)},
                                         {365, 1000}, {376, 0}})
                         u.c.p.Fine[n] = v;
                 }
             }
             u.fine(231, 0);
             u.run(&RunState::SemiLoadOn, 0);
             u.run(&RunState::chkNoDraw, 0);
             if (u.some()) u.c.rs.MidiOn = false;
             if (d.chance(40)) {
                 // FreakSpread: a move that is not valid (it ages the cell
                 // only), one from CellNow or CellNext, any number
                 u.c.rs.FreakCount = d.in(1, 3);
                 u.c.p.Fine[139] = d.pick({0, 12, -1, 155, 1, 2, 3, 57, 81, 133, 154, d.in(1, 154)});
                 for (int i = 0; i <= 8; ++i)
                     if (d.chance(50)) u.c.p.FreakTab[i] = d.in(0, 8);
             } else if (u.some()) {
                 u.c.rs.FreakCount = 0;
             }
             u.run(&RunState::chkFrameReal, d.chance(25) ? 1 : 0);
             if (d.chance(50)) {
                 u.fine(381, u.idle());
                 u.fine(307, d.in(1, 4));
                 u.fine(365, d.pick({1, 2, 3, 7, 255, Max}));
             }
         }},
        {ScanForm::Lanes, lanes},
    };
    return v;
}

// ---- one scan ---------------------------------------------------------------------------

// What a scan leaves: the planes, the canvas, the run values and the error.
struct Outcome {
    std::string error;
    RunValues values;
    std::vector<uint8_t> planes[6];
    std::vector<int32_t> pixels;
};

struct Setup {
    int w, h, margin;
    bool pushed;
};

// A small canvas; for the split scan in half the cases a wider one, cut
// into blocks of several columns.
Setup setupOf(uint64_t seed, ScanForm f) {
    Draw d(seed ^ 0x5bd1e995u);
    Setup su{d.in(3, 9), d.in(3, 9), d.in(4, 8), d.chance(80)};
    if (f == ScanForm::Split && d.chance(50)) su.w = d.in(40, 250);
    // the lanes take a vector of rows at a time: columns of every length
    // up to several vectors of the widest, and (in half the cases) columns
    // whose lattice rows are packed a vector of bytes at a time at lattice
    // steps 2 to 4
    if (f == ScanForm::Lanes) su.h = d.chance(50) ? d.in(3, 70) : d.in(70, 420);
    return su;
}

// The state of case `seed` for row `row`, drawn afresh on p and rs.
void drawCase(Program& p, RunState& rs, const Row& row, uint64_t seed, uint64_t nth) {
    const Setup su = setupOf(seed, row.form);
    Draw d(seed);
    Case c{p, rs, d, su.w, su.h, su.margin, nth};
    drawEverything(c);
    if (su.pushed) {
        Push u{c, d.chance(50) ? -1 : d.in(0, 59)};
        row.push(u);
    }
    // the memory bitmap as the head of a generation leaves it, one colour
    // the scan is told of, or with pixels of its own (a canvas resized in
    // the run): a split scan that undoes a block puts back either
    rs.MemBmp = std::make_unique<Surface>(su.w, su.h, 0);
    if (d.chance(50)) {
        const int32_t colour = d.in(0, 0xFFFFFF);
        rs.MemBmp->fill(colour);
        rs.MemBmpFilled = colour;
    } else {
        for (int32_t& px : rs.MemBmp->pixels()) px = d.in(0, 0xFFFFFF);
    }
}

Outcome scanOnce(Program& p, const Row& row, uint64_t seed, uint64_t nth, ScanForms off, ScanPlan* plan) {
    RunState rs;
    drawCase(p, rs, row, seed, nth);
    p.FormsOff = off;
    if (plan) {
        const RulesFrame fr(p, rs);
        const SlotRows slots(p);
        const int64_t lattice = (rs.CanvasW / p.Fine[295] + 1) * (rs.CanvasH / p.Fine[295] + 1);
        *plan = planScan(p, rs, fr, slots, latticeInsidePlanes(p, rs, rs.CanvasW, rs.CanvasH), lattice);
    }
    Outcome o;
    try {
        CellScanGeneration(p, rs);
    } catch (const RunError& e) {
        o.error = e.what();
    }
    o.values = rs;
    const CellPlane* planes[6] = {&p.CellNow, &p.CellNext, &p.CellPrev, &p.CellPrev2, &p.DrawGrid, &p.CellRegion};
    for (int k = 0; k < 6; ++k) o.planes[k].assign(planes[k]->bytes().begin(), planes[k]->bytes().end());
    o.pixels = rs.MemBmp->pixels();
    return o;
}

// The first part in which two outcomes differ, or "". A run that ends in
// an error ends with its run state, which nothing reads after: there the
// error and the planes are compared.
std::string difference(const Outcome& a, const Outcome& b) {
    if (a.error != b.error) return "the error: \"" + a.error + "\" against \"" + b.error + "\"";
    if (a.error.empty())
        if (std::string d = runValueDifference(a.values, b.values); !d.empty()) return d;
    static const char* names[6] = {"CellNow", "CellNext", "CellPrev", "CellPrev2", "DrawGrid", "CellRegion"};
    for (int k = 0; k < 6; ++k)
        if (a.planes[k] != b.planes[k]) return std::string("plane ") + names[k];
    if (a.pixels != b.pixels) return "the canvas";
    return "";
}

} // namespace

// Every form has a row, and each row's cases take its form. The lane form's
// row runs on every instruction set the build dispatches to on this
// processor, forced one by one (the baseline among them), so that each is
// held against the scalar form.
TEST(FormsTable, EveryFastFormGivesWhatItsPlainFormGives) {
#ifdef NDEBUG
    const uint64_t cases = 600;
#else
    const uint64_t cases = 150; // the sanitizer build runs several times slower
#endif
    auto owner = makeProgram("/tmp");
    Program& p = *owner;
    p.workers.setThreads(3); // the split scan's blocks on the pool, whatever the machine has
    p.SplitWorkFloor = 0;    // and on lattices of any size
    for (ScanForm f : allScanForms) {
        const Row* row = nullptr;
        for (const Row& r : rows())
            if (r.form == f) row = &r;
        ASSERT_NE(row, nullptr) << "no row for the form " << scanFormName(f);
        // the split scan's rarer ways (a block's check that raises the
        // generation's error on the pool comes about once in 2,000 cases)
        // take more cases, and so do the groups of terms, each parameter of
        // which is taken alone in a case of its own
        const uint64_t rowCases = f == ScanForm::Split        ? cases * 15
                                  : f == ScanForm::TermGroups ? cases * 4
                                  : f == ScanForm::Lanes      ? cases * 3
                                                              : cases;
        const std::vector<int64_t> targets = f == ScanForm::Lanes ? laneTargets() : std::vector<int64_t>{0};
        for (int64_t target : targets) {
            forceLaneTarget(target);
            const std::string on = target != 0 ? " on " + laneTargetName(target) : "";
            int taken = 0, failures = 0;
            for (uint64_t seed = 1; seed <= rowCases && failures < 3; ++seed) {
                const uint64_t caseSeed = seed * 131 + static_cast<uint64_t>(f);
                ScanPlan plan;
                const Outcome fast = scanOnce(p, *row, caseSeed, seed, ScanForms(), &plan);
                if (!plan.takes(f)) continue;
                ++taken;
                const Outcome plain = scanOnce(p, *row, caseSeed, seed, ScanForms().add(f), nullptr);
                const std::string diff = difference(fast, plain);
                EXPECT_EQ(diff, "") << "form " << scanFormName(f) << on << ": the fast form differs from the plain in "
                                    << diff << " (case seed " << caseSeed << ")";
                if (!diff.empty()) ++failures;
            }
            // a row whose cases never take its form would hold nothing
            EXPECT_GT(taken, 0) << "form " << scanFormName(f) << on << " is never taken";
        }
        forceLaneTarget(0);
    }
}

// The lane form dispatches to the instruction set a test forces, and to the
// widest the processor has otherwise; the baseline is among the targets.
TEST(FormsTable, TheLanesTakeEveryTargetTheBuildDispatchesTo) {
    const std::vector<int64_t> targets = laneTargets();
    ASSERT_FALSE(targets.empty());
    for (int64_t t : targets) {
        forceLaneTarget(t);
        EXPECT_EQ(laneTargetInUse(), t) << laneTargetName(t);
    }
    forceLaneTarget(0);
    EXPECT_EQ(laneTargetInUse(), targets.front());
}

// The plan with every form switched off, one form switched off and
// PlainScan: nothing is taken but what is switched on, and each form off is
// said to be so.
TEST(FormsTable, SwitchedOffFormsAreNotTaken) {
    auto owner = makeProgram("/tmp");
    Program& p = *owner;
    const Row& row = rows().front();
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        RunState rs;
        drawCase(p, rs, row, seed, seed);
        const RulesFrame fr(p, rs);
        const SlotRows slots(p);
        p.PlainScan = true;
        const ScanPlan plain = planScan(p, rs, fr, slots, true);
        EXPECT_TRUE(plain.taken.empty());
        EXPECT_FALSE(plain.unchecked);
        EXPECT_EQ(plain.sampling, Sampling::Gather);
        p.PlainScan = false;
        for (ScanForm f : allScanForms) {
            p.FormsOff = ScanForms().add(f);
            const ScanPlan one = planScan(p, rs, fr, slots, true);
            EXPECT_FALSE(one.takes(f)) << scanFormName(f);
            EXPECT_STREQ(one.reason[static_cast<int>(f)], "switched off") << scanFormName(f);
        }
        p.FormsOff = ScanForms();
    }
}

// The split scan is taken only where its work pays for the rounds on the
// pool: by the lattice's cells and the cells the generation before updated,
// against Program::SplitWorkFloor, and never on one thread.
TEST(FormsTable, TheSplitIsTakenWhereItsWorkPays) {
    auto owner = makeProgram("/tmp");
    Program& p = *owner;
    p.workers.setThreads(3);
    const Row* row = nullptr;
    for (const Row& r : rows())
        if (r.form == ScanForm::Split) row = &r;
    ASSERT_NE(row, nullptr);
    const int64_t floor = Program::SplitWorkDefault, weight = Program::SplitUpdatedWeight;
    int held = 0;
    for (uint64_t seed = 1; seed <= 400 && held < 20; ++seed) {
        RunState rs;
        drawCase(p, rs, *row, seed, seed);
        const RulesFrame fr(p, rs);
        const SlotRows slots(p);
        const bool inside = latticeInsidePlanes(p, rs, rs.CanvasW, rs.CanvasH);
        p.SplitWorkFloor = 0;
        if (!planScan(p, rs, fr, slots, inside, 1).split) continue; // some other condition fails
        ++held;
        p.SplitWorkFloor = floor;
        struct Work {
            int64_t lattice, updated;
            bool pays;
        };
        const Work table[] = {
            {floor - 1, 0, false},
            {floor, 0, true},
            {floor / 2, (floor / 2 + weight - 1) / weight, true},
            {floor / 2, (floor / 2) / weight - 1, false},
            {100, floor, false}, // an updated count beyond the lattice counts as the lattice
        };
        for (const Work& w : table) {
            rs.UpdatedCells = w.updated;
            const ScanPlan plan = planScan(p, rs, fr, slots, inside, w.lattice);
            EXPECT_EQ(plan.split, w.pays) << "lattice " << w.lattice << ", updated " << w.updated << ", seed " << seed;
        }
        // the run's times, where both forms were measured, choose; at a
        // probe the other form is taken where the work is at least half the
        // floor
        struct Timed {
            double sequential, split;
            bool probe;
            int64_t lattice;
            bool pays;
        };
        const Timed timed[] = {
            {2e-9, 1e-9, false, 100, true},        // the split was faster: taken on little work too
            {1e-9, 2e-9, false, floor * 10, false}, // in order was faster: not on much work either
            {1e-9, 2e-9, true, floor / 2, true},    // a probe of the split
            {2e-9, 1e-9, true, floor / 2, false},   // a probe of the scan in order
            {2e-9, 1e-9, true, floor / 2 - 1, true}, // no probe on less work: the faster form
            {0, 1e-9, false, floor - 1, false},      // one form measured: the floor decides
        };
        rs.UpdatedCells = 0;
        for (const Timed& t : timed) {
            rs.scanTimes = ScanTimes{};
            rs.scanTimes.sequential = t.sequential;
            rs.scanTimes.split = t.split;
            rs.scanTimes.scans = t.probe ? rs.scanTimes.nextProbe : 0;
            const ScanPlan plan = planScan(p, rs, fr, slots, inside, t.lattice);
            EXPECT_EQ(plan.split, t.pays) << "times " << t.sequential << " / " << t.split << (t.probe ? ", probe" : "")
                                          << ", lattice " << t.lattice << ", seed " << seed;
        }
        rs.scanTimes = ScanTimes{};
        p.workers.setThreads(1);
        EXPECT_FALSE(planScan(p, rs, fr, slots, inside, floor * 100).split) << "one thread, seed " << seed;
        p.workers.setThreads(3);
    }
    EXPECT_GT(held, 0);
}

// The run's times: each form's time a unit of work as measured, the probes
// further apart while they find the form they took the slower, and close
// again where one finds it the faster.
TEST(FormsTable, TheScanTimesFollowTheFasterForm) {
    RunState rs;
    ScanTimes& t = rs.scanTimes;
    for (int64_t i = 0; i < ScanTimes::FirstGap; ++i) noteScanTime(rs, 1000, false, false, 2e-6);
    EXPECT_DOUBLE_EQ(t.sequential, 2e-9);
    EXPECT_EQ(t.scans, ScanTimes::FirstGap);
    // the first probe: the split measured, and the faster; the gap stays
    noteScanTime(rs, 1000, true, true, 1e-6);
    EXPECT_DOUBLE_EQ(t.split, 1e-9);
    EXPECT_EQ(t.nextProbe, ScanTimes::FirstGap + ScanTimes::FirstGap);
    // probes of the scan in order that find it the slower double the gap,
    // up to the longest
    int64_t gap = ScanTimes::FirstGap;
    for (int i = 0; i < 8; ++i) {
        while (t.scans < t.nextProbe) noteScanTime(rs, 1000, true, false, 1e-6);
        noteScanTime(rs, 1000, false, true, 2e-6);
        gap = std::min(gap * 2, ScanTimes::LongestGap);
        EXPECT_EQ(t.gap, gap);
    }
    EXPECT_EQ(t.gap, ScanTimes::LongestGap);
    // a probe not made (too little work) lengthens the gap all the same
    while (t.scans < t.nextProbe) noteScanTime(rs, 1000, true, false, 1e-6);
    noteScanTime(rs, 1000, true, false, 1e-6);
    EXPECT_EQ(t.gap, ScanTimes::LongestGap);
    // the split grows slower (a picture that changes, a machine that gets
    // busy): the next probe finds the scan in order the faster and closes
    // the gap again
    while (t.scans < t.nextProbe) noteScanTime(rs, 1000, true, false, 4e-6);
    noteScanTime(rs, 1000, false, true, 2e-6);
    EXPECT_LT(t.sequential, t.split);
    EXPECT_EQ(t.gap, ScanTimes::FirstGap);
}
