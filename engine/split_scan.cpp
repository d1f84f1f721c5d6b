// The split scan (engine/split_scan.h).
#include "engine/split_scan.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "engine/cell.h"
#include "engine/split_join.h"

namespace cx {

namespace {

// The lattice columns first .. last (by index: column i is x = i * step),
// scanned as ScanLattice scans them with the sample taken ahead (the end of
// the scan is the caller's).
template <bool ByTable, bool Lean, Sampling How, bool Guarded>
[[gnu::flatten]] void scanColumns(CellScan<true>& s, int32_t first, int32_t last, int32_t rowLimit, int32_t step) {
    [[maybe_unused]] const uint8_t* key = nullptr;
    if constexpr (ByTable) {
        ColumnSample& c = s.column;
        key = s.sparseKey == 0 ? c.ones.data() : s.sparseKey == 1 ? c.orv.data() : c.sum.data();
    }
    for (int32_t i = first; i <= last; ++i) {
        const int32_t x = i * step;
        // ---- the lean form in vector lanes (engine/lanes/lane_column.h)
        if constexpr (ByTable && Lean && How == Sampling::Ahead) {
            if (s.plan.lanes.cell) {
                LaneScanColumn(s, x, rowLimit, step, [&](int32_t y) {
                    if (!s.sparsePass[key[y]]) PassiveCellStep(s, x, y);
                    else CellStep<true, How, Lean, true, Guarded>(s, x, y, rowLimit);
                });
                continue;
            }
        }
        // ----
        sampleColumn(s, x, rowLimit, step);
        for (int32_t y = 0; y <= rowLimit; y += step) {
            if constexpr (ByTable) {
                if (!s.sparsePass[key[y]]) PassiveCellStep(s, x, y);
                else CellStep<true, How, Lean, true, Guarded>(s, x, y, rowLimit);
                continue;
            }
            CellStep<true, How, Lean, false, Guarded>(s, x, y, rowLimit);
        }
    }
}

template <bool Lean, Sampling How, bool Guarded>
void scanColumnsSampled(CellScan<true>& s, int32_t first, int32_t last, int32_t rowLimit, int32_t step) {
    if (s.plan.sparseByTable) scanColumns<true, Lean, How, Guarded>(s, first, last, rowLimit, step);
    else scanColumns<false, Lean, How, Guarded>(s, first, last, rowLimit, step);
}

template <bool Lean>
void scanColumnsLean(CellScan<true>& s, int32_t first, int32_t last, int32_t rowLimit, int32_t step) {
    // only a block's scan of a generation that writes CellNow (the sample
    // then watched) writes under its guards
    using W = Sampling;
    if (s.plan.sampling != W::Watched) scanColumnsSampled<Lean, W::Ahead, false>(s, first, last, rowLimit, step);
    else if (s.guard) scanColumnsSampled<Lean, W::Watched, true>(s, first, last, rowLimit, step);
    else scanColumnsSampled<Lean, W::Watched, false>(s, first, last, rowLimit, step);
}

void scanColumnsAsPlanned(CellScan<true>& s, int32_t first, int32_t last, int32_t rowLimit, int32_t step) {
    if (s.plan.lean.on) scanColumnsLean<true>(s, first, last, rowLimit, step);
    else scanColumnsLean<false>(s, first, last, rowLimit, step);
}

// The cells a block may write, as they were before it ran: the CellNext
// bytes of its columns (rows 0 to the last lattice row), those of the
// planes the plan names (ScanPlan::splitKeeps*) and, where the bitmap's
// colour before the scan is not known, the pixels of its lattice cells.
struct Saved {
    std::vector<uint8_t> next;
    std::vector<uint8_t> others[3];
    std::vector<int32_t> pixels;
};

struct Block {
    int32_t first = 0, last = 0; // its columns, by index
    // the cells of CellNow, and of CellPrev and CellPrev2, it owns
    BlockGuard guard, historyGuard;
    int32_t firstUpdated = -1;   // the column of its first updated cell, or -1
    RunValues atFirst;           // the run values after that column
    RunValues end;               // and after its last
    std::exception_ptr error;    // what it raised (BlockConflict included)
    bool kept = false;           // its cells are kept (before it wrote any)
    // Its check, on the pool or in the join: from `enter` (on the pool the
    // values the blocks before it leave where they pass theirs); `checked`
    // where it ran on the pool, leaving `got` or raising `checkError` (with
    // the values at the raise in `got`); `checkConflict` where it made a
    // write it cannot make alone, and `planesDiffer` where it left another
    // byte of a kept plane in its columns than the block's own scan.
    bool enterKnown = false;
    bool checked = false;
    bool checkConflict = false, planesDiffer = false;
    RunValues enter, got;
    std::exception_ptr checkError;
};

// The bytes and pixels of a block's columns, kept and put back.
class Keeper {
public:
    Keeper(CellScan<true>& s, int32_t rowLimit, int32_t step, std::optional<int32_t> filled)
        : plane_(s.p.CellNext), mem_(s.mem), rows_(static_cast<size_t>(rowLimit) + 1), step_(step),
          pixelRows_(mem_.height() > 0 ? (std::min(rowLimit, mem_.height() - 1)) / step + 1 : 0), filled_(filled) {
        if (s.plan.splitKeepsNow) others_[otherCount_++] = {&s.p.CellNow, false};
        historyOwn_ = s.plan.splitHistoryOwn;
        if (s.plan.splitKeepsHistory) {
            others_[otherCount_++] = {&s.p.CellPrev, true};
            others_[otherCount_++] = {&s.p.CellPrev2, true};
        }
    }

    // What one column keeps.
    size_t columnBytes() const {
        return rows_ * (1 + static_cast<size_t>(otherCount_)) + (filled_ ? 0 : 4 * static_cast<size_t>(pixelRows_));
    }
    bool keepsOthers() const { return otherCount_ > 0; }

    void keep(const Block& b, Saved& into) const {
        const size_t columns = static_cast<size_t>(b.last - b.first) + 1;
        into.next.resize(columns * rows_);
        for (int32_t c = b.first; c <= b.last; ++c)
            std::memcpy(into.next.data() + static_cast<size_t>(c - b.first) * rows_, columnAt(plane_, c), rows_);
        for (int k = 0; k < otherCount_; ++k) copyOthers(k, b.first, b.last, into.others[k], b.first);
        if (filled_) return;
        // the pixels row by row (a row's pixels lie together), column c of
        // the block at [row * columns + c - first]
        into.pixels.resize(columns * static_cast<size_t>(pixelRows_));
        const int32_t onBitmap = onBitmapLast(b.last);
        for (int32_t r = 0; r < pixelRows_; ++r) {
            int32_t* out = into.pixels.data() + static_cast<size_t>(r) * columns;
            for (int32_t c = b.first; c <= onBitmap; ++c) out[c - b.first] = mem_.pixel(c * step_, r * step_);
        }
    }
    // Puts back the block's columns c0 .. c1.
    void restore(const Block& b, const Saved& from, int32_t c0, int32_t c1) const {
        if (!b.kept || c0 > c1) return;
        const size_t columns = static_cast<size_t>(b.last - b.first) + 1;
        for (int32_t c = c0; c <= c1; ++c)
            std::memcpy(columnAt(plane_, c), from.next.data() + static_cast<size_t>(c - b.first) * rows_, rows_);
        restoreOthers(b, from, c0, c1);
        const int32_t onBitmap = onBitmapLast(c1);
        for (int32_t r = 0; r < pixelRows_; ++r) {
            if (filled_) {
                for (int32_t c = c0; c <= onBitmap; ++c) mem_.setPixel(c * step_, r * step_, *filled_);
                continue;
            }
            const int32_t* in = from.pixels.data() + static_cast<size_t>(r) * columns;
            for (int32_t c = c0; c <= onBitmap; ++c) mem_.setPixel(c * step_, r * step_, in[c - b.first]);
        }
    }
    // Puts back the other planes' cells of columns c0 .. c1 alone. Only the
    // cells the block owns are written: the others it never changed, and
    // another block may be reading them.
    void restoreOthers(const Block& b, const Saved& from, int32_t c0, int32_t c1) const {
        for (int k = 0; k < otherCount_; ++k) putOthers(b, k, c0, c1, from.others[k], b.first);
    }

    // The other planes' owned cells of columns c0 .. c1, as they stand, into
    // `out` (column c at (c - base) * rows), put back from it, or compared
    // with it.
    void copyOthers(int k, int32_t c0, int32_t c1, std::vector<uint8_t>& out, int32_t base) const {
        out.resize(static_cast<size_t>(std::max(0, c1 - base + 1)) * rows_);
        for (int32_t c = c0; c <= c1; ++c)
            std::memcpy(out.data() + static_cast<size_t>(c - base) * rows_, columnAt(*others_[k].plane, c), rows_);
    }
    void putOthers(const Block& b, int k, int32_t c0, int32_t c1, const std::vector<uint8_t>& in, int32_t base) const {
        for (int32_t c = c0; c <= c1; ++c)
            if (owns(b, k, c))
                std::memcpy(columnAt(*others_[k].plane, c), in.data() + static_cast<size_t>(c - base) * rows_, rows_);
    }
    bool sameOthers(int k, int32_t c0, int32_t c1, const std::vector<uint8_t>& in, int32_t base) const {
        for (int32_t c = c0; c <= c1; ++c)
            if (std::memcmp(columnAt(*others_[k].plane, c), in.data() + static_cast<size_t>(c - base) * rows_, rows_) != 0)
                return false;
        return true;
    }
    // Whether a scan in order changed a cell of another plane in the
    // block's last columns that the next block's cells reach (those within
    // `reach` of its first column), which that block's own scan read as
    // they were before the generation.
    bool reachedChanged(const Block& b, const Saved& from, int64_t reach) const {
        const int64_t start = static_cast<int64_t>(b.last + 1) * step_ - reach;
        for (int k = 0; k < otherCount_; ++k) {
            if (others_[k].history && historyOwn_) continue; // no cell reads them around
            for (int32_t c = b.last; c >= b.first && static_cast<int64_t>(c) * step_ >= start; --c)
                if (std::memcmp(columnAt(*others_[k].plane, c),
                                from.others[k].data() + static_cast<size_t>(c - b.first) * rows_, rows_) != 0)
                    return true;
        }
        return false;
    }
    int others() const { return otherCount_; }

private:
    // Whether the block owns column c of other plane k.
    bool owns(const Block& b, int k, int32_t c) const {
        return (others_[k].history ? b.historyGuard : b.guard).own(c * step_);
    }
    // The last of the columns up to `last` whose pixels lie on the bitmap.
    int32_t onBitmapLast(int32_t last) const {
        if (mem_.width() <= 0) return -1;
        return static_cast<int32_t>(std::min<int64_t>(last, (static_cast<int64_t>(mem_.width()) - 1) / step_));
    }
    uint8_t* columnAt(CellPlane& pl, int32_t column) const {
        return reinterpret_cast<uint8_t*>(pl.cells() + pl.offset(column * step_, 0));
    }

    CellPlane& plane_;
    struct Other {
        CellPlane* plane = nullptr;
        bool history = false; // CellPrev or CellPrev2
    };
    Other others_[3] = {};
    int otherCount_ = 0;
    bool historyOwn_ = false; // no cell reads CellPrev or CellPrev2 but its own
    Surface& mem_;
    size_t rows_;
    int32_t step_;
    int32_t pixelRows_; // the lattice rows that lie on the bitmap
    std::optional<int32_t> filled_;
};

// The kept blocks' memory, reused from generation to generation.
std::vector<Saved>& savedBlocks() {
    thread_local std::vector<Saved> saved;
    return saved;
}

// A scan of its own for a block, from the run values `from`, sharing the
// generation's planes, bitmap, frame and plan with the scan `s`, its writes
// of the other planes held by the block's guard.
struct OwnScan {
    RunState values;
    CellScan<true> scan;
    OwnScan(const CellScan<true>& s, const RunValues& from, int32_t rowLimit, const Block& b)
        : values(fromValues(from)), scan(s.p, values, s.mem, s.rules, s.slots, s.plan) {
        scan.sparseKey = s.sparseKey;
        std::copy(std::begin(s.sparsePass), std::end(s.sparsePass), std::begin(scan.sparsePass));
        scan.column.resize(rowLimit);
        scan.guard = &b.guard;
        scan.historyGuard = &b.historyGuard;
    }
    static RunState fromValues(const RunValues& v) {
        RunState r;
        static_cast<RunValues&>(r) = v;
        return r;
    }
};

// Whether a passive cell's step writes anything (PassiveCellStep): a
// skip value, or either of the fast flags.
bool passiveStepWrites(const CellScan<true>& s) {
    return s.p.Fine[393] != 0 || s.rs.chkFast1 == 1 || s.rs.chkFast2 == 1;
}

// The columns before the generation's first updated cell, on the pool.
// With the sparse test by table a passive cell reads no run value and
// writes none, nor a pixel, nor any byte but its own CellNext one, and
// nothing before the first updated cell writes CellNow: whether a column
// holds a cell that passes the test follows from its sample alone, so the
// columns are tested side by side, each thread taking the next stretch of
// columns in scan order and stopping at the first column that holds one.
// Only then, where a passive step writes, do the columns before the first
// such column take their passive steps, so that no column after it is
// stepped before the scan in order reaches it. Returns the index of that
// column (`columns` where there is none); every column before it is
// scanned. A scan of its own that cannot be made leaves every column to
// the scan in order (0): nothing has been written by then.
int32_t scanPassiveLead(CellScan<true>& s, int32_t columns, int32_t rowLimit, int32_t step, WorkerPool& pool) {
    const int threads = pool.threads();
    // stretches small enough that the threads finish close together, and
    // that little is tested past the first updated column
    const int32_t stretch = std::max<int32_t>(1, columns / (threads * 16));
    std::atomic<int32_t> nextColumn{0}, firstHit{columns};
    static const Block noBlock;
    try {
        pool.run(threads, [&](int) {
            OwnScan own(s, s.rs, rowLimit, noBlock);
            const ColumnSample& c = own.scan.column;
            const uint8_t* key = s.sparseKey == 0 ? c.ones.data() : s.sparseKey == 1 ? c.orv.data() : c.sum.data();
            for (;;) {
                const int32_t lo = nextColumn.fetch_add(stretch, std::memory_order_relaxed);
                const int32_t hi = std::min(columns, lo + stretch);
                for (int32_t i = lo; i < hi; ++i) {
                    if (i >= firstHit.load(std::memory_order_relaxed)) return;
                    sampleColumn(own.scan, i * step, rowLimit, step);
                    for (int32_t y = 0; y <= rowLimit; y += step) {
                        if (!s.sparsePass[key[y]]) continue;
                        int32_t seen = firstHit.load(std::memory_order_relaxed);
                        while (i < seen && !firstHit.compare_exchange_weak(seen, i, std::memory_order_relaxed)) {
                        }
                        return; // the columns after it are past the first hit
                    }
                }
                if (hi >= columns) return;
            }
        });
    } catch (...) {
        return 0;
    }
    const int32_t lead = firstHit.load();
    if (lead > 0 && passiveStepWrites(s)) {
        // each cell of these columns is passive: its step alone, on the
        // pool (the step reads the planes and the run's flags and writes
        // its own CellNext byte)
        const int tasks = static_cast<int>(std::min<int32_t>(lead, threads));
        pool.run(tasks, [&](int k) {
            const int32_t c0 = static_cast<int32_t>(static_cast<int64_t>(lead) * k / tasks);
            const int32_t c1 = static_cast<int32_t>(static_cast<int64_t>(lead) * (k + 1) / tasks);
            for (int32_t i = c0; i < c1; ++i)
                for (int32_t y = 0; y <= rowLimit; y += step) PassiveCellStep(s, i * step, y);
        });
    }
    return lead;
}

// The columns a block's check scans again, first and last: with the sparse
// test by table a passive cell reads no run value and writes none, so only
// the column of the first updated cell; otherwise every column up to it.
// A block with no updated cell, or one that raised, is scanned whole.
struct CheckRange {
    int32_t from, upTo;
    bool whole;
};
CheckRange checkRange(const Block& b, bool byTable) {
    const bool whole = b.error || b.firstUpdated < 0;
    return {byTable && !whole ? b.firstUpdated : b.first, whole ? b.last : b.firstUpdated, whole};
}

// What a check left besides the run values of its scan: a write it could
// not make alone, the error it raised, or another byte of a kept plane in
// its columns than the block's own scan left there.
struct CheckRun {
    bool conflict = false, planesDiffer = false;
    std::exception_ptr error;
};

// A block's check on `scan` (the block's own scan on the pool, or the main
// scan in the join), from the run values the scan holds: the check's
// columns put back as they were before the generation and scanned again.
// Where the block kept other planes, their cells from the check's columns
// to the last column the check's cells reach (reachColumns after its last)
// are put back too while it runs, so that the check reads what the
// sequential scan read there, and then given the block's own bytes again;
// the check holds only where it left in its columns the bytes the block's
// scan left, which the block's later cells read.
CheckRun runCheck(CellScan<true>& scan, const Keeper& keeper, const Block& b, const Saved& kept, CheckRange r,
                  int32_t reachColumns, int32_t rowLimit, int32_t step) {
    const int32_t reached = std::min(b.last, r.upTo + reachColumns);
    std::vector<uint8_t> left[3];
    for (int o = 0; o < keeper.others(); ++o) keeper.copyOthers(o, r.from, reached, left[o], r.from);
    keeper.restore(b, kept, r.from, r.upTo);
    keeper.restoreOthers(b, kept, r.upTo + 1, reached);
    CheckRun c;
    try {
        scanColumnsAsPlanned(scan, r.from, r.upTo, rowLimit, step);
    } catch (const BlockConflict&) {
        c.conflict = true;
    } catch (...) {
        c.error = std::current_exception();
    }
    for (int o = 0; o < keeper.others(); ++o) {
        if (!c.conflict && !c.error && !keeper.sameOthers(o, r.from, r.upTo, left[o], r.from)) c.planesDiffer = true;
        keeper.putOthers(b, o, r.upTo + 1, reached, left[o], r.from);
    }
    return c;
}

// Where the blocks of the columns `from` .. `end` - 1 end: each takes about
// an even share of the work left (the lattice cells of its columns, and
// SplitUpdatedWeight times the updated cells the last split scan counted
// there, where it counted them for this lattice), shrinking towards the end
// so that the threads run out of work close together; a block is `least`
// columns wide at the least, BlockColumns at most.
class BlockLayout {
public:
    BlockLayout(const std::vector<int32_t>& counted, int32_t columns, int32_t from, int32_t end, int32_t rows,
                int threads, int32_t least, int32_t most)
        : end_(end), threads_(threads), least_(least), most_(most), work_(static_cast<size_t>(columns) + 1, 0) {
        const bool known = counted.size() == static_cast<size_t>(columns);
        for (int32_t c = 0; c < columns; ++c) {
            const int64_t updated = known ? std::clamp<int64_t>(counted[static_cast<size_t>(c)], 0, rows) : 0;
            work_[static_cast<size_t>(c) + 1] = work_[static_cast<size_t>(c)] + rows + Program::SplitUpdatedWeight * updated;
        }
        const int64_t total = work(from, end);
        largest_ = std::max<int64_t>(1, total / (threads * 4));
        smallest_ = std::max<int64_t>(1, total / (threads * 16));
    }
    // The last column of the block that starts at `first`.
    int32_t lastOf(int32_t first) const {
        const int64_t share = std::clamp<int64_t>(work(first, end_) / (threads_ * 2), smallest_, largest_);
        int32_t last = std::min(end_ - 1, first + least_ - 1);
        while (last + 1 < end_ && last - first + 1 < most_ && work(first, last + 1) < share) ++last;
        return last;
    }

private:
    int64_t work(int32_t a, int32_t b) const { return work_[static_cast<size_t>(b)] - work_[static_cast<size_t>(a)]; }
    int32_t end_;
    int threads_;
    int32_t least_, most_;
    std::vector<int64_t> work_; // the work of columns 0 .. c - 1 at [c]
    int64_t largest_ = 1, smallest_ = 1;
};

// The most a round of blocks keeps, in bytes: the blocks go out in rounds
// that keep no more, so a large canvas takes little memory besides (a
// 3840x2160 canvas whose blocks keep every plane they may write, and their
// pixels, keeps 17 MB: one round).
constexpr size_t RoundBytes = size_t{32} << 20;
// The columns of a block at most.
constexpr int32_t BlockColumns = 32;
// The blocks of a round at most, a thread.
constexpr int32_t RoundBlocksPerThread = 16;
// The columns of a block at the least, where the work allows as many.
constexpr int32_t LeastColumns = 4;

} // namespace

RunValues splitjoin::passedOn(const RunValues& blockEnd, const RunValues& primed, const RunValues& enter) {
    RunValues v = blockEnd;
    v.UpdatedCells = enter.UpdatedCells + (blockEnd.UpdatedCells - primed.UpdatedCells);
    return v;
}

bool splitjoin::checkPasses(const RunValues& blockAtFirst, const RunValues& primed, const RunValues& enter,
                            const RunValues& got) {
    RunValues g = got, want = blockAtFirst;
    g.UpdatedCells -= enter.UpdatedCells;
    want.UpdatedCells -= primed.UpdatedCells;
    return g == want;
}

void ScanSplit(CellScan<true>& s, int32_t colLimit, int32_t rowLimit, int32_t step, WorkerPool& pool,
               std::optional<int32_t> filled) {
    using splitjoin::checkPasses;
    using splitjoin::passedOn;
    RunState& rs = s.rs;
    rs.UpdatedCells = 0;
    s.column.resize(rowLimit);
    const int32_t columns = colLimit / step + 1;

    // the columns before the first updated cell's on the pool where its
    // passive cells are independent, then in order up to the column of the
    // first updated cell (which primes the lean form)
    int32_t next = 0;
    if (s.plan.sparseByTable && pool.threads() > 1) {
        next = scanPassiveLead(s, columns, rowLimit, step, pool);
        // the end of the scan reads the sample of the last column
        if (next == columns) sampleColumn(s, (columns - 1) * step, rowLimit, step);
    }
    // the work the last split scan found in each column lays out the blocks
    // of this one; this scan counts its own
    std::vector<int32_t>& counted = rs.ColumnUpdated;
    const std::vector<int32_t> before = std::move(counted);
    counted.assign(static_cast<size_t>(columns), 0);
    while (next < columns && rs.UpdatedCells == 0) {
        scanColumnsAsPlanned(s, next, next, rowLimit, step);
        counted[static_cast<size_t>(next)] = rs.UpdatedCells;
        ++next;
    }

    const int threads = std::max(1, pool.threads());
    const bool byTable = s.plan.sparseByTable;
    const Keeper keeper(s, rowLimit, step, filled);
    // every cell a phase reads or writes lies within `reach` of its own
    // cell; a block owns the cells of the other planes that no cell of
    // another block reaches, and a check puts back the cells of the columns
    // its own cells reach after its last
    const int64_t reach = cellReach(s.p, s.rs);
    const int32_t reachColumns = static_cast<int32_t>(std::min<int64_t>(BlockColumns, (reach + step - 1) / step));
    // the blocks end before the last column, which is scanned in order: the
    // scan leaves the sample of its last cell as that cell's scan saw it
    const int32_t blocksEnd = columns - 1;
    // Each block costs its check, a column or a few, so no block is narrower
    // than LeastColumns; where the blocks keep other planes, none is so
    // narrow that the cells of one reach past the next.
    const int32_t per = std::clamp<int32_t>((blocksEnd - next) / (threads * 4), 1, BlockColumns);
    const int32_t least =
        std::min(per, keeper.keepsOthers() ? std::max(LeastColumns, reachColumns + 1) : LeastColumns);
    const BlockLayout layout(before, columns, next, blocksEnd, rowLimit / step + 1, threads, least, BlockColumns);
    // the cells of a block reach past the next one: after a block scanned
    // again in order, the rest of the round is scanned in order too
    const bool farReach = reach >= static_cast<int64_t>(least) * step;
    // a round's blocks keep at most RoundBytes: so many columns
    const int64_t roundColumns =
        std::max<int64_t>(BlockColumns, static_cast<int64_t>(RoundBytes / std::max<size_t>(keeper.columnBytes(), 1)));
    const int32_t perRound = threads * RoundBlocksPerThread;
    std::vector<Saved>& saved = savedBlocks();
    if (saved.size() < static_cast<size_t>(perRound)) saved.resize(static_cast<size_t>(perRound));
    std::vector<Block> blocks;
    while (next < blocksEnd) {
        // a round: blocks from `next` on, as the layout cuts them
        blocks.clear();
        const int32_t roundFirst = next;
        for (int32_t k = 0; k < perRound && next < blocksEnd; ++k) {
            if (k > 0 && static_cast<int64_t>(layout.lastOf(next)) - roundFirst + 1 > roundColumns) break;
            Block b;
            b.first = next;
            b.last = layout.lastOf(next);
            b.guard.lo = static_cast<int64_t>(b.first - 1) * step + reach;
            b.guard.hi = static_cast<int64_t>(b.last + 1) * step - reach;
            b.historyGuard = s.plan.splitHistoryOwn ? BlockGuard{INT64_MIN, INT64_MAX} : b.guard;
            next = b.last + 1;
            blocks.push_back(b);
        }
        const RunValues primed = rs;
        const int tasks = static_cast<int>(blocks.size());

        // A block's check on the pool: from the values the blocks before it
        // leave where they pass theirs (enter), its check columns scanned
        // again on a scan of its own.
        auto checkOnPool = [&](int k) {
            Block& b = blocks[static_cast<size_t>(k)];
            if (!b.enterKnown || !b.kept || (byTable && !b.error && b.firstUpdated < 0)) return;
            const CheckRange r = checkRange(b, byTable);
            if (r.whole) return; // scanned whole in the join
            try {
                OwnScan own(s, b.enter, rowLimit, b);
                const CheckRun c =
                    runCheck(own.scan, keeper, b, saved[static_cast<size_t>(k)], r, reachColumns, rowLimit, step);
                b.checkConflict = c.conflict;
                b.checkError = c.error;
                b.planesDiffer = c.planesDiffer;
                b.got = own.values;
                b.checked = true;
            } catch (...) {
                // no memory for a scan of its own: checked in the join
            }
        };
        // The values each block is entered with, where the blocks before it
        // give them: a block with no updated cell passes them on unchanged
        // where the sparse test goes by table; after a block that raised, or
        // with no updated cell otherwise, they are known only in the join.
        // They are known once the blocks before have ended, so a thread that
        // ends a block takes the checks that have become possible, while
        // later blocks still run (a check writes only the cells of its own
        // block that no other block's cells reach, and reads no cell another
        // block can change); the checks left when the blocks are done are
        // shared on the pool after them.
        std::mutex chainLock;
        std::vector<char> ended(blocks.size(), 0);
        size_t endedPrefix = 0, nextCheck = 0;
        RunValues enter = primed;
        bool chainOpen = true;
        // With chainLock held: the block ended; the blocks before it that
        // have all ended give their values to the next.
        size_t endedCount = 0;
        auto blockEnded = [&](int k) {
            ended[static_cast<size_t>(k)] = 1;
            ++endedCount;
            for (; endedPrefix < blocks.size() && ended[endedPrefix]; ++endedPrefix) {
                Block& b = blocks[endedPrefix];
                if (!chainOpen) continue;
                b.enterKnown = true;
                b.enter = enter;
                if (b.error || (b.firstUpdated < 0 && !byTable)) chainOpen = false;
                else if (b.firstUpdated >= 0) enter = passedOn(b.end, primed, enter);
            }
        };

        // every block from the values the part before left, then the checks
        // that have become possible
        pool.run(tasks, [&](int k) {
            Block& b = blocks[static_cast<size_t>(k)];
            try {
                keeper.keep(b, saved[static_cast<size_t>(k)]);
                b.kept = true;
                OwnScan own(s, primed, rowLimit, b);
                for (int32_t c = b.first; c <= b.last; ++c) {
                    const int32_t updatedBefore = own.values.UpdatedCells;
                    scanColumnsAsPlanned(own.scan, c, c, rowLimit, step);
                    counted[static_cast<size_t>(c)] = own.values.UpdatedCells - updatedBefore;
                    if (b.firstUpdated < 0 && own.values.UpdatedCells != primed.UpdatedCells) {
                        b.firstUpdated = c;
                        b.atFirst = own.values;
                    }
                }
                b.end = own.values;
            } catch (...) {
                b.error = std::current_exception(); // a BlockConflict among them
            }
            for (;;) {
                size_t check;
                {
                    std::lock_guard hold(chainLock);
                    if (k >= 0) blockEnded(std::exchange(k, -1));
                    // once every block has ended, the checks left are shared
                    // out after the blocks
                    if (nextCheck >= endedPrefix || endedCount == blocks.size()) return;
                    check = nextCheck++;
                }
                checkOnPool(static_cast<int>(check));
            }
        });
        // the checks no thread took while the blocks ran
        const size_t firstLeft = nextCheck;
        if (firstLeft < blocks.size())
            pool.run(static_cast<int>(blocks.size() - firstLeft),
                     [&](int k) { checkOnPool(static_cast<int>(firstLeft) + k); });

        // The join, in scan order; `values` are the sequential scan's. A
        // block that raised, that made a write it could not make alone, or
        // whose check failed is scanned again in order (from its first
        // column, or after the columns its check scanned); the blocks after
        // it are then checked in the join, from the values it left. Where
        // that scan in order changed a cell of another plane that the next
        // block's cells read (`valid` false), that block is scanned again in
        // order as well.
        RunValues values = primed;
        bool valid = true;
        for (size_t k = 0; k < blocks.size(); ++k) {
            Block& b = blocks[k];
            const Saved& kept = saved[k];
            // puts back the columns of the blocks after this one
            auto restoreLater = [&] {
                for (size_t j = k + 1; j < blocks.size(); ++j)
                    keeper.restore(blocks[j], saved[j], blocks[j].first, blocks[j].last);
            };
            // the block's columns from `column` on, in order from `from`
            auto inOrderFrom = [&](int32_t column, const RunValues& from) {
                keeper.restore(b, kept, column, b.last);
                static_cast<RunValues&>(rs) = from;
                try {
                    scanColumnsAsPlanned(s, column, b.last, rowLimit, step);
                } catch (...) {
                    restoreLater();
                    throw;
                }
                values = rs;
                valid = !keeper.keepsOthers() || (!farReach && !keeper.reachedChanged(b, kept, reach));
            };
            if (!valid || b.error) {
                inOrderFrom(b.first, values);
                continue;
            }
            if (byTable && b.firstUpdated < 0) continue; // passes the values on
            const CheckRange r = checkRange(b, byTable);
            if (r.whole) {
                inOrderFrom(b.first, values);
                continue;
            }
            // the check on the pool holds where it was entered with these
            // values; otherwise it runs here, on the main scan
            if (!b.checked || !(b.enter == values)) {
                static_cast<RunValues&>(rs) = values;
                b.enter = values;
                try {
                    const CheckRun c = runCheck(s, keeper, b, kept, r, reachColumns, rowLimit, step);
                    b.checkConflict = c.conflict;
                    b.checkError = c.error;
                    b.planesDiffer = c.planesDiffer;
                    b.got = rs;
                } catch (const std::bad_alloc&) {
                    // no memory for the check's copies: the block in order
                    inOrderFrom(b.first, values);
                    continue;
                }
            }
            if (b.checkConflict) {
                inOrderFrom(b.first, values);
                continue;
            }
            if (b.checkError) {
                // the blocks before passed: the error is the sequential scan's
                static_cast<RunValues&>(rs) = b.got;
                keeper.restore(b, kept, r.upTo + 1, b.last);
                restoreLater();
                std::rethrow_exception(b.checkError);
            }
            if (!b.planesDiffer && checkPasses(b.atFirst, primed, b.enter, b.got)) {
                values = passedOn(b.end, primed, b.enter);
                continue;
            }
            // a value passed on from the block before: the rest of the block
            // in order, after the checked columns (scanned from the right
            // values)
            inOrderFrom(r.upTo + 1, b.got);
        }
        static_cast<RunValues&>(rs) = values;
    }

    if (next < columns) scanColumnsAsPlanned(s, next, columns - 1, rowLimit, step);

    // the end of the scan, as ScanLattice ends it: the sample's run values
    // of a last cell that was passive, and OrxSum
    if (s.plan.sparseByTable) {
        const NbSample last = s.column.at(rowLimit - rowLimit % step);
        const int32_t key = s.sparseKey == 0 ? last.ones : s.sparseKey == 1 ? last.orv : last.sum;
        if (!s.sparsePass[key]) storeSparseSample(s.p, rs, last);
    }
    if (s.plan.lean.primed && !s.plan.lean.orxSumUsed) rs.OrxSum = orxSumOf(rs);
}

} // namespace cx
