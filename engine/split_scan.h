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
// A block ran from the run values the first part left, the sequential scan
// would have run it from those the block before it left; after the column
// of its first updated cell the two agree where every value the cells pass
// on was rewritten by that cell, as the plan expects. Each block is checked:
// its columns up to its first updated column are undone and scanned again
// from the values the blocks before it left, and the run values they leave
// must be the block's. The checks run on the pool too, each from the end
// values of the block before it, which are the sequential scan's once the
// blocks before it passed theirs. The join then takes the blocks in scan
// order. Where a check fails, where a block raised an error, or where its
// check again raises, the blocks from there on are undone and scanned in
// order, so the error is raised at the same cell with the same planes. A
// block whose values are not known before the join (after one that raised,
// or with no updated cell where the sparse test reads run values) is
// checked in the join, in order.
//
// Undone means the CellNext bytes a block kept put back, and its pixels put
// back to the colour the memory bitmap was filled with (filled) or, where
// that is not known, to the pixels it kept.
#pragma once
#include <cstdint>
#include <optional>

#include "engine/cell_scan.h"
#include "platform/workers.h"

namespace cx {

// The scan of a generation whose plan splits it (s.plan.split, unchecked,
// the sample taken ahead), on the pool's threads; filled: the colour of every
// pixel of the memory bitmap before the scan, where the caller knows one.
void ScanSplit(CellScan<true>& s, int32_t colLimit, int32_t rowLimit, int32_t step, WorkerPool& pool,
               std::optional<int32_t> filled = std::nullopt);

} // namespace cx
