// The plan of one generation's scan: which fast form each step takes, and
// why. One function (planScan) builds it once per generation, before the
// scan, from the parameters, the run state and the generation's rule data
// (RulesFrame, SlotRows); the scan reads the plan and decides nothing.
//
// A form is taken only where the conditions under which it gives every
// result and every error of the step as written hold this generation, and
// where it is not switched off (Program::FormsOff, Program::PlainScan):
// with every form off the scan is the rule as written. engine/README.md
// lists the forms, where each runs and which test holds it against its
// plain form.
#pragma once
#include <cstdint>

#include "engine/kernel_catalogue.h"
#include "engine/lanes/lane_plan.h"
#include "engine/lean_plan.h"
#include "engine/rules_frame.h"
#include "engine/run_state.h"
#include "program/scan_forms.h"

namespace cx {

class Program;

// ---- the rule pipeline's optional terms ------------------------------------------

// The terms of the rule pipeline that most generations leave off. Each is
// listed once, in pipeTerms(), with its step and its test of being on this
// generation; RulePipeline runs a term only where the plan has it on, and
// the lean form (which is compiled without any of them) only runs where
// none is on.
enum class PipeTerm : uint8_t {
    Both,         // step 2: the BOTH count and sum
    BmCount,      // step 3: the BM count
    Weight2,      // step 4: the WEIGHT-2 term
    SmallTerms,   // step 4: the ten small terms
    CwWeights,    // step 6: the CW weights
    ScoreCmp,     // step 7: the score's comparison terms
    IfWeightSum,  // step 7: the IfWeightSum terms
    IfWeight,     // step 8: the IF-WEIGHT term
    CwRepeat,     // step 10: the repeated CW lookups
    ValueCmp,     // step 11: the value's comparison terms
    SmallAgain,   // step 12: the small terms on the value
    SimpleAgain,  // step 12: the second Simple test
    AndMix,       // step 13: the AND mix
    Wild,         // step 13: the wild lookup
    RandomWeight, // step 14: the random-weight term
    Sin,          // step 14: SinStep
    Junk,         // step 15: JunkStep
};
constexpr int PipeTermCount = static_cast<int>(PipeTerm::Junk) + 1;

// What a term's test reads: the parameters, the run state and the
// generation's groups of optional terms (each true where the plan does not
// pass the group over).
struct TermGroups {
    bool small = true, scoreCmp = true, valueCmp = true, ifWeight = true;
};
struct PipeTermRow {
    PipeTerm term;
    int step;          // the pipeline's step that runs it
    const char* name;
    const char* reads; // the parameters and switches its test reads
    bool (*on)(const int32_t* F, const RunState& rs, const TermGroups& g);
};
// The table, one row a term in the order above.
const PipeTermRow (&pipeTerms())[PipeTermCount];

// A set of terms.
class PipeTerms {
public:
    bool has(PipeTerm t) const { return (bits_ >> static_cast<int>(t)) & 1u; }
    void add(PipeTerm t) { bits_ |= 1u << static_cast<int>(t); }
    bool none() const { return bits_ == 0; }

private:
    uint32_t bits_ = 0;
};

// ---- the plan -----------------------------------------------------------------------

// How a cell's sample of CellNow is taken: gathered at the cell, taken
// ahead with its column (no phase writes CellNow), or taken ahead and taken
// again for the rows whose neighbourhood a write of CellNow changed
// (Watched).
enum class Sampling { Gather, Ahead, Watched };

struct ScanPlan {
    // The forms taken, and for each form why it is taken or not.
    ScanForms taken;
    const char* reason[ScanFormCount] = {};
    bool takes(ScanForm f) const { return taken.has(f); }

    // Unchecked plane access (ScanForm::Unchecked) and the sample's form.
    bool unchecked = false;
    Sampling sampling = Sampling::Gather;
    // The sparse test decided by a table of the sample (CellScan::sparsePass).
    bool sparseByTable = false;

    // Kernel slot groups that change a value (SlotGroups: a group that is
    // not busy is passed over), and whether a slot after the first reads
    // cells around the centres (SlotCentres: otherwise only the three
    // centres are read).
    bool busy5to7 = true, busy8to10 = true, busy12to16 = true, busy20to22 = true;
    bool slotsAround = true;

    // The optional terms on this generation.
    TermGroups groups;
    PipeTerms terms;

    // The neighbour iteration's forms (RulesFrame holds the facts they
    // rest on): the hit remainder by table, the hits counted first, the
    // fixed weight, V(h) decided by the hash's range, the folded hash.
    bool hitValueTable = false, hitsCounted = false, weightFixed = false;
    bool hashQuotZero = false, hashRemZero = false, hashRemSelf = false;
    bool hashFolded = false;
    bool finalRemZero = false;

    // The writers: the Main write's divisor by table (safe: no entry
    // raises), the life groups that can hit or raise, Spark and Itemp2.
    bool mainDivFixed = false, mainDivSafe = false;
    bool lifeTest[4] = {true, true, true, true};
    bool lifeAny = true;
    bool sparkAny = true;

    // The lean updated cell and what it fixes at the first updated cell.
    LeanPlan lean;
    // The lean updated cell in vector lanes (engine/lanes/lane_plan.h).
    LanePlan lanes;

    // The scan after the column of the first updated cell may run in blocks
    // of columns on the worker pool (engine/split_scan.h), in the lean or
    // the full form: the unchecked scan, no per-cell tail, no MIDI counters,
    // RuleCounter restarted at every cell, no cell reading CellNext away
    // from itself. Each block writes its own cells' CellNext bytes and
    // pixels, and the cells of the planes in splitKeeps where no other
    // block reads them (BlockGuard).
    bool split = false;
    // Every condition of the split holds but its work (splitPays): the
    // scan's time is measured for the next plans (RunState::scanTimes).
    bool splitPossible = false;
    // and this scan is one of the run's probes, which takes the form its
    // times do not prefer (splitPays)
    bool splitProbe = false;
    // The planes besides CellNext that an updated cell may write at itself
    // this generation, which a block keeps and puts back: CellNow (FreakSpread,
    // the frame edge), CellPrev and CellPrev2 (FreakSpread).
    bool splitKeepsNow = false, splitKeepsHistory = false;
    // No cell reads CellPrev or CellPrev2 but at itself (historyReadAround):
    // a block owns every one of its cells of the two planes.
    bool splitHistoryOwn = false;
};

// Whether every cell any phase can reach from the lattice 0..colLimit,
// 0..rowLimit lies inside all six planes (the unchecked scan's condition).
bool latticeInsidePlanes(const Program& p, const RunState& rs, int32_t colLimit, int32_t rowLimit);

// The plan of this generation. `inside`: latticeInsidePlanes; latticeCells:
// the cells of the lattice the scan walks (0 where not known: no split).
ScanPlan planScan(const Program& p, const RunState& rs, const RulesFrame& fr, const SlotRows& slots, bool inside,
                  int64_t latticeCells = 0);

// The work of a scan of latticeCells cells after a generation that updated
// rs.UpdatedCells, in passive cells (an updated cell counts as
// Program::SplitUpdatedWeight).
int64_t splitWork(const RunState& rs, int64_t latticeCells);

// Whether a scan of latticeCells cells pays for the rounds of a split scan
// on p's worker pool: more than one thread, and the form that was the faster
// in this run's scans (RunState::scanTimes) where both were measured, else
// work of at least Program::SplitWorkFloor; at the probes of scanTimes the
// other form, where the work is at least half the floor. A floor of 0 takes
// the split always.
bool splitPays(const Program& p, const RunState& rs, int64_t latticeCells);

// Whether the plan of this scan is one of the run's probes (splitPays).
bool splitProbes(const Program& p, const RunState& rs, int64_t latticeCells);

// The scan of a generation that could split took `seconds` (split: on the
// pool; probe: the plan's ScanPlan::splitProbe): taken into rs.scanTimes.
void noteScanTime(RunState& rs, int64_t work, bool split, bool probe, double seconds);

// The farthest distance, in cells along x or y, at which any per-cell phase
// reads or writes from its lattice cell in this generation. Each phase that
// reads or writes away from its own cell must be counted here.
int64_t cellReach(const Program& p, const RunState& rs);

// True when some phase may write CellNow in this generation: FreakSpread
// (chkFreak boxes ticked), the frame edge on CellNow, and the zone and Cell2
// steps on CellNow (a zone mode of 1 or 2 in a scan whose tail runs them).
// Otherwise CellNow holds still during the scan, and the sample taken ahead
// needs no watching.
bool nowWrittenByScan(const Program& p, const RunState& rs, const RulesFrame& fr);

} // namespace cx
