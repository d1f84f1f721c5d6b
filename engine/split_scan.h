// The scan of a generation in blocks of lattice columns on the worker pool,
// where the plan allows it (ScanPlan::split), leaving every plane byte,
// pixel, run value and error as the sequential scan (ScanAsPlanned) leaves
// them, in the lean or the full form of the updated cell.
//
// The columns up to and including the column of the first updated cell are
// scanned in order: that cell primes the lean form. The remaining columns
// but the last are cut into blocks; each block is scanned by a worker from
// a copy of the run values the first part left, writing its own cells'
// CellNext bytes and pixels, and keeps what its cells overwrote. A cell's
// write of CellNow, CellPrev or CellPrev2 at itself (FreakSpread's ageing,
// the frame edge) is the block's own where no cell of another block reads
// that cell (BlockGuard, engine/cell_scan.h; a plane no cell reads around
// is the block's own everywhere); elsewhere a write that leaves the byte as
// it is, is passed over, and one that changes it ends the block's scan
// (BlockConflict). The last column is scanned in order after the blocks.
//
// A block ran from the run values the first part left, the sequential scan
// would have run it from those the block before it left; after the column
// of its first updated cell the two agree where every value the cells pass
// on was rewritten by that cell. Each block is checked: its columns up to
// its first updated column are undone and scanned again from the values
// the blocks before it left, and the run values they leave must be the
// block's, as must the bytes of the other planes it wrote there (which its
// later cells read). The checks run on the pool too, each from the end
// values of the block before it, which are the sequential scan's once the
// blocks before it passed theirs. The join then takes the blocks in scan
// order. A block that raised or made a write it could not make alone is
// scanned again in order; one whose check failed is scanned in order after
// the checked columns; the blocks after it are checked in the join, from
// the values it left (the pool's check holds where it was entered with
// them), and where the scan in order changed a cell of another plane that
// the next block reads, that block is scanned in order too. An error is
// raised at the same cell with the same planes as in the sequential scan.
//
// Undone means the CellNext bytes and the other planes' own cells a block
// kept put back, and its pixels put back to the colour the memory bitmap
// was filled with (filled) or, where that is not known, to the pixels it
// kept.
#pragma once
#include <cstdint>
#include <optional>

#include "engine/cell_scan.h"
#include "platform/workers.h"

namespace cx {

// The scan of a generation whose plan splits it (s.plan.split: unchecked,
// the sample taken ahead), on the pool's threads; filled: the colour of every
// pixel of the memory bitmap before the scan, where the caller knows one.
void ScanSplit(CellScan<true>& s, int32_t colLimit, int32_t rowLimit, int32_t step, WorkerPool& pool,
               std::optional<int32_t> filled = std::nullopt);

} // namespace cx
