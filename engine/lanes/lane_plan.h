// Whether a generation's lean form goes into vector lanes (ScanForm::Lanes),
// and the lane program it takes once the first updated cell has run
// (engine/lanes/lane_cell.h).
//
// The lanes compute an updated cell from its own neighbourhood and values
// that hold still: the plan takes them where every value the lean cell reads
// is either written by the cell before it reads it or holds still from the
// first updated cell on, where no step of the cell can raise but the two the
// lanes watch at each cell (the Main write's divisor by cell value and the
// palette index), and where every term the cell runs has a lane form. The
// reason names the first term that keeps the generation in the scalar lean
// form.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/kernel_catalogue.h"

namespace cx {

class Program;
struct RunState;
struct RulesFrame;
struct ScanPlan;
struct LaneCell;

struct LanePlan {
    // The generation takes the lane form (after its first updated cell).
    bool on = false;
    // The program of the lanes, made by prime (shared by the split's blocks).
    std::shared_ptr<const LaneCell> cell;

    // Why the lean form of this plan cannot go into lanes, or nullptr where
    // it can (the lean form decided, engine/lean_plan.h).
    static const char* refusal(const Program& p, const RunState& rs, const RulesFrame& fr, const SlotRows& r,
                               const ScanPlan& pl);
    // After the first updated cell: the lane program from the values that
    // hold still from now on. stride: the planes' distance of a column;
    // nbOnStep: the byte distances of the neighbours whose flag is on;
    // sparsePass: the sparse test by table (CellScan::sparsePass).
    void prime(const Program& p, const RunState& rs, const RulesFrame& fr, const SlotRows& r, const ScanPlan& pl,
               ptrdiff_t stride, const ptrdiff_t* nbOnStep, const bool* sparsePass);
};

} // namespace cx
