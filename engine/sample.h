// The neighbour sample and the sparse test: the sample (the count of ones,
// the Or and the byte sum of the nine cells of the custom neighbourhood) is
// defined once (SampleSums); gathered at a cell (the checked scan, and
// CellPrev for the variants 5 to 10), taken row by row, or sixteen rows at
// once a column ahead (the unchecked scan, ScanPlan::sampling), all from it.
// The sparse test's run values are stored in one place (storeSample), for
// the test as written and for the test by table (ScanPlan::sparseByTable).
#pragma once
#include <cstdint>
#include <cstring>

#include "engine/cell_scan.h"
#include "platform/arith.h"
#include "program/program.h"

namespace cx {

// ---- the sample -------------------------------------------------------------------------

// The sample of nine cells: the count of ones, the Or and the byte sum (the
// low byte is what the test takes). V is one cell value (uint32_t) or
// sixteen of them side by side (Lanes, one lane a row): the same three sums
// for both. whereOne(v) is -1 where a cell is 1, 0 elsewhere, so that the
// count is taken by subtracting it.
inline uint32_t whereOne(uint32_t v) { return 0u - static_cast<uint32_t>(v == 1); }
#if defined(__GNUC__)
typedef uint8_t Lanes __attribute__((vector_size(16)));
inline Lanes whereOne(Lanes v) {
    const Lanes one = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    return reinterpret_cast<Lanes>(v == one);
}
#endif
template <class V>
struct SampleSums {
    V ones{}, orv{}, sum{};
    [[gnu::always_inline]] void add(V v) {
        ones -= whereOne(v);
        orv |= v;
        sum += v;
    }
    NbSample sample() const {
        return {static_cast<int32_t>(ones), static_cast<int32_t>(orv), static_cast<int32_t>(sum & 255u)};
    }
};

// The sample of the custom neighbourhood of (x, y) in a plane as it stands
// (CellNow for the sparse test, CellPrev for the variants 5 to 10).
template <bool Unchecked>
[[gnu::always_inline]] inline NbSample gatherSample(const CellScan<Unchecked>& s, const PlaneAccess<Unchecked>& pl,
                                                    int32_t x, int32_t y) {
    SampleSums<uint32_t> t;
#pragma GCC unroll 9
    for (int k = 0; k <= 8; ++k) t.add(neighbour(s, pl, x, y, k));
    return t.sample();
}
template <bool Unchecked>
[[gnu::always_inline]] inline NbSample gatherSample(const CellScan<Unchecked>& s, int32_t x, int32_t y) {
    return gatherSample(s, s.now(), x, y);
}

// The sample of row y, whose nine neighbours lie at src[k] + y.
[[gnu::always_inline]] inline void sampleRow(ColumnSample& c, const PlaneByte* const* src, int32_t y) {
    SampleSums<uint32_t> t;
    for (int k = 0; k <= 8; ++k) t.add(static_cast<uint8_t>(src[k][y]));
    const size_t i = static_cast<size_t>(y);
    c.ones[i] = static_cast<uint8_t>(t.ones);
    c.orv[i] = static_cast<uint8_t>(t.orv);
    c.sum[i] = static_cast<uint8_t>(t.sum);
}


// The sample of every row 0..rowLimit of lattice column x, taken before its
// cells (unchecked scans only: every cell read lies inside the planes).
// Each of the nine neighbours of consecutive rows
// lies at consecutive bytes of its column, so sixteen rows are sampled at
// once, a lane a row (SampleSums over Lanes; the sum is added in bytes, and
// wraps as the low byte does). At lattice steps
// above 8 most rows would be sampled for nothing; there only the lattice's
// rows are taken, one by one.
inline void sampleColumn(CellScan<true>& s, int32_t x, int32_t rowLimit, int32_t step) {
    const PlaneByte* centre = s.now().cell(x, 0);
    const PlaneByte* src[9];
    for (int k = 0; k <= 8; ++k) src[k] = centre + s.nbStep[k];
    ColumnSample& c = s.column;
    uint8_t *ones = c.ones.data(), *orv = c.orv.data(), *sum = c.sum.data();
    auto oneRow = [&](int32_t y) { sampleRow(c, src, y); };
    int32_t y = 0;
    if (step > 8) {
        for (; y <= rowLimit; y += step) oneRow(y);
        return;
    }
#if defined(__GNUC__)
    // whole blocks only: every row of a block lies in 0..rowLimit, so every
    // byte read is a cell of the planes
    for (; y + 15 <= rowLimit; y += 16) {
        SampleSums<Lanes> t;
        for (int k = 0; k <= 8; ++k) {
            Lanes v;
            std::memcpy(&v, src[k] + y, sizeof v);
            t.add(v);
        }
        std::memcpy(ones + y, &t.ones, sizeof t.ones);
        std::memcpy(orv + y, &t.orv, sizeof t.orv);
        std::memcpy(sum + y, &t.sum, sizeof t.sum);
    }
#endif
    for (; y <= rowLimit; ++y) oneRow(y);
}

// After a write that changed a cell of CellNow while the cell at row y of
// column x is scanned: the lattice rows y + d of the column (d from `rows`,
// CellScan::ownRow or targetRow) that have that cell in their neighbourhood
// are sampled again, so that the column's sample stays what gathering at
// each cell would give (the rows up to y have been scanned, the others are
// never read). Writes are rare next to the cells read, so the rows are
// taken one by one.
[[gnu::noinline]] inline void resampleColumn(CellScan<true>& s, int32_t x, int32_t y, const int32_t* rows, int n,
                                             int32_t rowLimit) {
    const PlaneByte* centre = s.now().cell(x, 0);
    const PlaneByte* src[9];
    for (int k = 0; k <= 8; ++k) src[k] = centre + s.nbStep[k];
    for (int i = 0; i < n; ++i) {
        const int64_t row = static_cast<int64_t>(y) + rows[i];
        if (row <= rowLimit) sampleRow(s.column, src, static_cast<int32_t>(row));
    }
}

// ---- the sparse test ------------------------------------------------------------------

// The sample's run values: NbOnes, NbOr, NbSum and NbCount (the count of
// ones, the Or or the sum by the count mode).
inline void storeSample(const Program& p, RunState& rs, NbSample sample) {
    rs.NbOnes = sample.ones;
    rs.NbOr = sample.orv;
    rs.NbSum = sample.sum;
    const int32_t countMode = p.Fine[366];
    rs.NbCount = countMode == 1 ? sample.orv : countMode == 2 ? sample.sum : sample.ones;
}
// SparseVal of the variants 1 to 4, which read the sample alone.
inline int32_t sparseValue(int32_t sel, NbSample sample) {
    return sel == 1 ? 1 : sel == 2 ? sample.orv : sel == 3 ? sample.sum : sample.ones;
}
// The run values of the sparse test where it is decided by table
// (ScanPlan::sparseByTable: variants 1 to 4, no drawing mask).
inline void storeSparseSample(const Program& p, RunState& rs, NbSample sample) {
    storeSample(p, rs, sample);
    rs.SparseVal = sparseValue(p.Fine[307], sample);
    rs.DrawMask = -1;
}

// 2. The sparse test (SparseTest) with the cell's sample of CellNow taken:
// stores the sample in NbOnes, NbCount, NbOr and NbSum, forms SparseVal and
// DrawMask, and tells whether the cell is updated this generation (true) or
// takes the passive branch (false).
template <bool Unchecked>
[[gnu::always_inline]] inline bool SparseTestOf(CellScan<Unchecked>& s, int32_t x, int32_t y, NbSample sample) {
    const Program& p = s.p;
    const auto& f = p.Fine;
    RunState& rs = s.rs;
    storeSample(p, rs, sample);

    // Variants 5 to 10 also sample the same offsets in CellPrev (only the
    // sum the variant needs is kept) and read the two centres. One switch
    // for all ten: the common variants 1 to 4 take one jump.
    const int32_t sel = f[307];
    auto centres = [&](int32_t& cA, int32_t& cC) {
        cA = s.now().get(x, y) & 1;
        cC = s.prev().get(x, y) & 1;
    };
    // every term is at most 9 x 255 in size, so nothing here can overflow
    switch (sel) {
    case 1: case 2: case 3: case 4: rs.SparseVal = sparseValue(sel, sample); break;
    case 5: case 8: {
        int32_t cA, cC;
        const int32_t o = gatherSample(s, s.prev(), x, y).orv;
        rs.PrevNbOr = o;
        centres(cA, cC);
        rs.SparseVal = sel == 5 ? cC | (cA - o + sample.orv) : cC | (sample.orv - cA - o);
        break;
    }
    case 6: case 9: {
        int32_t cA, cC;
        const int32_t t = gatherSample(s, s.prev(), x, y).sum;
        rs.PrevNbSum = t;
        centres(cA, cC);
        rs.SparseVal = sel == 6 ? cC | (cA - t + sample.sum) : cC | (sample.sum - cA - t);
        break;
    }
    case 7: case 10: {
        int32_t cA, cC;
        const int32_t n = gatherSample(s, s.prev(), x, y).ones;
        rs.PrevNbCount = n;
        centres(cA, cC);
        rs.SparseVal = sel == 7 ? cC | (cA - n + sample.ones) : cC | (sample.ones - cA - n);
        break;
    }
    default: break; // SparseVal keeps its last value
    }

    rs.DrawMask = (rs.SemiLoadOn & rs.chkXC) == 1 ? (s.draw().get(x, y) != 0 ? -1 : 0) : -1;

    const int32_t r = modFast(rs.SparseVal, f[365]);
    const int32_t t = wrapSub(r, wrapMul(f[376], rs.OrxBase));
    return t >= 1 && rs.DrawMask != 0;
}

// 2. SparseTest: samples the custom neighbourhood of (x, y) and runs the
// sparse test with it.
template <bool Unchecked>
inline bool SparseTest(CellScan<Unchecked>& s, int32_t x, int32_t y) {
    return SparseTestOf(s, x, y, gatherSample(s, x, y));
}

} // namespace cx
