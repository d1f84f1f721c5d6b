// The scan of a generation in blocks of lattice columns on the worker pool,
// where the plan allows it (ScanPlan::split), leaving every plane byte,
// pixel, run value and error as the sequential scan (ScanAsPlanned) leaves
// them.
//
// The columns up to and including the column of the first updated cell are
// scanned in order: that cell primes the lean form. The remaining columns
// are cut into blocks; each block is scanned by a worker from a copy of the
// run values the first part left, writing only its own cells' CellNext
// bytes and pixels (the plan holds CellNow and the other planes still), and
// keeps what its cells overwrote.
//
// The blocks are then joined in scan order. A block ran from the run values
// the first part left, the sequential scan would have run it from those the
// block before it left; after the column of its first updated cell the two
// agree where every value the cells pass on was rewritten by that cell, as
// the plan expects. The join checks it: it undoes that block's columns up to
// its first updated column, scans them again from the sequential values and
// compares the run values they leave with the block's. Where they agree the
// rest of the block is what the sequential scan leaves; where they differ,
// where the block raised an error, or where the scan again raises, the
// blocks from there on are undone and scanned in order, so the error is
// raised at the same cell with the same planes.
#pragma once
#include <cstdint>

#include "engine/cell_scan.h"
#include "platform/workers.h"

namespace cx {

// The scan of a generation whose plan splits it (s.plan.split, unchecked,
// the sample taken ahead), on the pool's threads.
void ScanSplit(CellScan<true>& s, int32_t colLimit, int32_t rowLimit, int32_t step, WorkerPool& pool);

} // namespace cx
