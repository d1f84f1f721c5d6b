// The two formulas the split scan's join rests on (engine/split_scan.h),
// apart so that a test can hold them against every run value.
#pragma once

#include "engine/run_state.h"

namespace cx::splitjoin {

// Whether a block's check passed: the run values `got` that its check left
// (entered with `enter`, the values the blocks before it leave) are those
// the block left at the end of the same columns (`blockAtFirst`, entered
// with `primed`, the values of the part before the round). Every run value
// is compared; the count of updated cells is compared as counted from the
// entry.
bool checkPasses(const RunValues& blockAtFirst, const RunValues& primed, const RunValues& enter,
                 const RunValues& got);

// The values a block whose check passed leaves in the sequential scan: its
// own end values, the count of updated cells counted on from `enter`.
RunValues passedOn(const RunValues& blockEnd, const RunValues& primed, const RunValues& enter);

} // namespace cx::splitjoin
