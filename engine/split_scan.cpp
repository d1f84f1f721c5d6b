// The split scan (engine/split_scan.h).
#include "engine/split_scan.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <optional>
#include <vector>

#include "engine/cell.h"

namespace cx {

namespace {

// The lattice columns first .. last (by index: column i is x = i * step),
// scanned as ScanLattice scans them with the sample taken ahead and the
// lean form (the end of the scan is the caller's).
template <bool ByTable>
[[gnu::flatten]] void scanColumns(CellScan<true>& s, int32_t first, int32_t last, int32_t rowLimit, int32_t step) {
    [[maybe_unused]] const uint8_t* key = nullptr;
    if constexpr (ByTable) {
        ColumnSample& c = s.column;
        key = s.sparseKey == 0 ? c.ones.data() : s.sparseKey == 1 ? c.orv.data() : c.sum.data();
    }
    for (int32_t i = first; i <= last; ++i) {
        const int32_t x = i * step;
        sampleColumn(s, x, rowLimit, step);
        for (int32_t y = 0; y <= rowLimit; y += step) {
            if constexpr (ByTable) {
                if (!s.sparsePass[key[y]]) PassiveCellStep(s, x, y);
                else CellStep<true, Sampling::Ahead, true, true>(s, x, y, rowLimit);
                continue;
            }
            CellStep<true, Sampling::Ahead, true>(s, x, y, rowLimit);
        }
    }
}

void scanColumnsAsPlanned(CellScan<true>& s, int32_t first, int32_t last, int32_t rowLimit, int32_t step) {
    if (s.plan.sparseByTable) scanColumns<true>(s, first, last, rowLimit, step);
    else scanColumns<false>(s, first, last, rowLimit, step);
}

// The cells a block may write, as they were before it ran: the CellNext
// bytes of its columns (rows 0 to the last lattice row) and, where the
// bitmap's colour before the scan is not known, the pixels of its lattice
// cells.
struct Saved {
    std::vector<uint8_t> next;
    std::vector<int32_t> pixels;
};

struct Block {
    int32_t first = 0, last = 0; // its columns, by index
    int32_t firstUpdated = -1;   // the column of its first updated cell, or -1
    RunValues atFirst;           // the run values after that column
    RunValues end;               // and after its last
    std::exception_ptr error;    // what it raised
    bool kept = false;           // its cells are kept (before it wrote any)
    // The check on the pool: from `enter`, the values the blocks before it
    // leave where they pass theirs; `checked` where it ran, leaving `got`
    // or raising `checkError` (with the values at the raise in `got`).
    bool enterKnown = false;
    bool checked = false;
    RunValues enter, got;
    std::exception_ptr checkError;
};

// The bytes and pixels of a block's columns, kept and put back.
class Keeper {
public:
    Keeper(CellScan<true>& s, int32_t rowLimit, int32_t step, std::optional<int32_t> filled)
        : plane_(s.p.CellNext), mem_(s.mem), rows_(static_cast<size_t>(rowLimit) + 1), step_(step),
          pixelRows_(mem_.height() > 0 ? (std::min(rowLimit, mem_.height() - 1)) / step + 1 : 0), filled_(filled) {}

    // What one column keeps.
    size_t columnBytes() const { return rows_ + (filled_ ? 0 : 4 * static_cast<size_t>(pixelRows_)); }

    void keep(const Block& b, Saved& into) const {
        const size_t columns = static_cast<size_t>(b.last - b.first) + 1;
        into.next.resize(columns * rows_);
        for (int32_t c = b.first; c <= b.last; ++c)
            std::memcpy(into.next.data() + static_cast<size_t>(c - b.first) * rows_, nextAt(c), rows_);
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
            std::memcpy(nextAt(c), from.next.data() + static_cast<size_t>(c - b.first) * rows_, rows_);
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

private:
    // The last of the columns up to `last` whose pixels lie on the bitmap.
    int32_t onBitmapLast(int32_t last) const {
        if (mem_.width() <= 0) return -1;
        return static_cast<int32_t>(std::min<int64_t>(last, (static_cast<int64_t>(mem_.width()) - 1) / step_));
    }
    uint8_t* nextAt(int32_t column) const {
        return reinterpret_cast<uint8_t*>(plane_.cells() + plane_.offset(column * step_, 0));
    }

    CellPlane& plane_;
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
// generation's planes, bitmap, frame and plan with the scan `s`.
struct OwnScan {
    RunState values;
    CellScan<true> scan;
    OwnScan(const CellScan<true>& s, const RunValues& from, int32_t rowLimit)
        : values(fromValues(from)), scan(s.p, values, s.mem, s.rules, s.slots, s.plan) {
        scan.sparseKey = s.sparseKey;
        std::copy(std::begin(s.sparsePass), std::end(s.sparsePass), std::begin(scan.sparsePass));
        scan.column.resize(rowLimit);
    }
    static RunState fromValues(const RunValues& v) {
        RunState r;
        static_cast<RunValues&>(r) = v;
        return r;
    }
};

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

// The values a block leaves in the sequential scan, where its check passed
// from `enter`: its own end values, counted on from the check's.
RunValues passedOn(const Block& b, const RunValues& primed, const RunValues& enter) {
    RunValues v = b.end;
    v.UpdatedCells = enter.UpdatedCells + (b.end.UpdatedCells - primed.UpdatedCells);
    return v;
}
// Whether the check's values `got` (from `enter`) are the block's own.
bool checkPasses(const Block& b, const RunValues& primed, const RunValues& enter, const RunValues& got) {
    RunValues g = got, want = b.atFirst;
    g.UpdatedCells -= enter.UpdatedCells;
    want.UpdatedCells -= primed.UpdatedCells;
    return g == want;
}

// The most a round of blocks keeps, in bytes: the blocks go out in rounds
// that keep no more, so a large canvas takes little memory besides.
constexpr size_t RoundBytes = size_t{8} << 20;
// The columns of a block at most.
constexpr int32_t BlockColumns = 32;
// The blocks of a round at most, a thread.
constexpr int32_t RoundBlocksPerThread = 16;

} // namespace

void ScanSplit(CellScan<true>& s, int32_t colLimit, int32_t rowLimit, int32_t step, WorkerPool& pool,
               std::optional<int32_t> filled) {
    RunState& rs = s.rs;
    rs.UpdatedCells = 0;
    s.column.resize(rowLimit);
    const int32_t columns = colLimit / step + 1;

    // in order up to the column of the first updated cell
    int32_t next = 0;
    while (next < columns && !s.plan.lean.primed) {
        scanColumnsAsPlanned(s, next, next, rowLimit, step);
        ++next;
    }

    const int threads = std::max(1, pool.threads());
    const bool byTable = s.plan.sparseByTable;
    const Keeper keeper(s, rowLimit, step, filled);
    const int32_t per = std::clamp<int32_t>((columns - next) / (threads * 4), 1, BlockColumns);
    const size_t blockBytes = keeper.columnBytes() * static_cast<size_t>(per);
    const int32_t perRound = static_cast<int32_t>(std::clamp<size_t>(
        RoundBytes / std::max<size_t>(blockBytes, 1), 1, static_cast<size_t>(threads) * RoundBlocksPerThread));
    std::vector<Saved>& saved = savedBlocks();
    if (saved.size() < static_cast<size_t>(perRound)) saved.resize(static_cast<size_t>(perRound));
    std::vector<Block> blocks;
    while (next < columns) {
        // a round: blocks of `per` columns from `next` on
        blocks.clear();
        for (int32_t k = 0; k < perRound && next < columns; ++k) {
            Block b;
            b.first = next;
            b.last = std::min(columns - 1, next + per - 1);
            next = b.last + 1;
            blocks.push_back(b);
        }
        const int32_t roundLast = blocks.back().last;
        const RunValues primed = rs;
        const int tasks = static_cast<int>(blocks.size());

        // every block from the values the part before left
        pool.run(tasks, [&](int k) {
            Block& b = blocks[static_cast<size_t>(k)];
            try {
                keeper.keep(b, saved[static_cast<size_t>(k)]);
                b.kept = true;
                OwnScan own(s, primed, rowLimit);
                for (int32_t c = b.first; c <= b.last; ++c) {
                    scanColumnsAsPlanned(own.scan, c, c, rowLimit, step);
                    if (b.firstUpdated < 0 && own.values.UpdatedCells != primed.UpdatedCells) {
                        b.firstUpdated = c;
                        b.atFirst = own.values;
                    }
                }
                b.end = own.values;
            } catch (...) {
                b.error = std::current_exception();
            }
        });

        // the values each block is entered with, where the blocks before it
        // give them: a block with no updated cell passes them on unchanged
        // where the sparse test goes by table; after a block that raised, or
        // with no updated cell otherwise, they are known only in the join
        {
            RunValues enter = primed;
            for (Block& b : blocks) {
                b.enterKnown = true;
                b.enter = enter;
                if (b.error || (b.firstUpdated < 0 && !byTable)) break;
                if (b.firstUpdated >= 0) enter = passedOn(b, primed, enter);
            }
        }
        // the checks, each on the columns of its block alone
        pool.run(tasks, [&](int k) {
            Block& b = blocks[static_cast<size_t>(k)];
            if (!b.enterKnown || !b.kept || (byTable && !b.error && b.firstUpdated < 0)) return;
            const CheckRange r = checkRange(b, byTable);
            if (r.whole) return; // scanned whole in the join
            keeper.restore(b, saved[static_cast<size_t>(k)], r.from, r.upTo);
            try {
                OwnScan own(s, b.enter, rowLimit);
                try {
                    scanColumnsAsPlanned(own.scan, r.from, r.upTo, rowLimit, step);
                } catch (...) {
                    b.checkError = std::current_exception();
                }
                b.got = own.values;
                b.checked = true;
            } catch (...) {
                // no memory for a scan of its own: checked in the join
            }
        });

        // the join, in scan order; `values` are the sequential scan's
        RunValues values = primed;
        for (size_t k = 0; k < blocks.size(); ++k) {
            Block& b = blocks[k];
            // puts back the round's columns from `column` of this block on
            auto restoreFrom = [&](int32_t column) {
                keeper.restore(b, saved[k], column, b.last);
                for (size_t j = k + 1; j < blocks.size(); ++j)
                    keeper.restore(blocks[j], saved[j], blocks[j].first, blocks[j].last);
            };
            if (byTable && !b.error && b.firstUpdated < 0) continue;
            const CheckRange r = checkRange(b, byTable);
            if (!b.checked) {
                // the check in order, on the main scan
                keeper.restore(b, saved[k], r.from, r.upTo);
                static_cast<RunValues&>(rs) = values;
                try {
                    scanColumnsAsPlanned(s, r.from, r.upTo, rowLimit, step);
                } catch (...) {
                    restoreFrom(r.upTo + 1);
                    throw;
                }
                b.got = rs;
                b.enter = values;
            } else if (b.checkError) {
                // the blocks before passed: the error is the sequential scan's
                static_cast<RunValues&>(rs) = b.got;
                restoreFrom(r.upTo + 1);
                std::rethrow_exception(b.checkError);
            }
            if (r.whole) {
                values = b.got;
                continue;
            }
            if (checkPasses(b, primed, b.enter, b.got)) {
                values = passedOn(b, primed, b.enter);
                continue;
            }
            // a value passed on from the block before: the rest of the round
            // in order, after the checked columns (scanned from the right
            // values)
            static_cast<RunValues&>(rs) = b.got;
            restoreFrom(r.upTo + 1);
            scanColumnsAsPlanned(s, r.upTo + 1, roundLast, rowLimit, step);
            values = rs;
            break;
        }
        static_cast<RunValues&>(rs) = values;
    }

    // the end of the scan, as ScanLattice ends it: the sample's run values
    // of a last cell that was passive, and OrxSum
    if (s.plan.sparseByTable) {
        sampleColumn(s, (columns - 1) * step, rowLimit, step);
        const int32_t y = rowLimit - rowLimit % step;
        const NbSample last = s.column.at(y);
        const int32_t key = s.sparseKey == 0 ? last.ones : s.sparseKey == 1 ? last.orv : last.sum;
        if (!s.sparsePass[key]) storeSparseSample(s.p, rs, last);
    }
    if (s.plan.lean.primed && !s.plan.lean.orxSumUsed) rs.OrxSum = orxSumOf(rs);
}

} // namespace cx
