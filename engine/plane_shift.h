// The plane shift that ages the planes by one generation: CellPrev2 takes
// CellPrev, CellPrev takes CellNow and CellNow takes CellNext, each a block
// of `planeBytes` cells from cell (0, 0) on in the order of rows, never past
// the end of either plane (three block copies, in that order).
//
// Where the four planes have the same bounds, the shift may instead pass the
// buffers round: CellPrev2 takes CellPrev's buffer, CellPrev takes CellNow's
// and CellNow the old CellPrev2 buffer, into which the block of CellNext is
// copied. The cells outside the block, which the copies leave as they were,
// are then passed back round (each buffer gets the cells its plane held
// there), so every cell of every plane ends as the three copies leave it.
// That is one copy of the block and three of the cells outside it instead of
// three copies of the block; it is taken where it moves fewer bytes. No
// pointer into a plane's cells is kept from one generation to the next (the
// scan takes its origins afresh), so only the cells' values are seen.
//
// Large planes are shifted in ranges of columns side by side on the worker
// pool: the planes are stored column by column and each column's cells
// depend only on the same column of the other planes.
#pragma once
#include <cstdint>

#include "platform/plane.h"
#include "platform/workers.h"

namespace cx {

enum class ShiftForm {
    Copies,   // the three block copies
    Rotation, // the buffers passed round and one copy of CellNext
};

// Planes of at least this many cells (a 1920x1080 canvas has 3.3 million)
// are shifted on the pool. Waking the pool costs some tens of microseconds
// on a loaded machine; planes of about two million cells shift as fast one
// way as the other, larger ones faster on the pool.
constexpr size_t SplitShiftCells = size_t{3} << 20;

// The form the shift of these planes takes.
ShiftForm shiftFormOf(const CellPlane& prev2, const CellPlane& prev, const CellPlane& now, const CellPlane& next,
                      int32_t planeBytes);

// Shifts the planes, on the pool where they are large; returns the form taken.
ShiftForm shiftPlanes(CellPlane& prev2, CellPlane& prev, CellPlane& now, const CellPlane& next, int32_t planeBytes,
                      WorkerPool& pool);

} // namespace cx
