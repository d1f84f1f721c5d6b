// The kernel catalogue and its fold variant, checked against the catalogue
// written out as data: for every number, which cells of which planes it
// combines and by which operator. The planes are filled with sparse, even
// and dense bytes so that a cell read too many or too few changes the value.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "tests/unit/kernels_rig.h"

using cx::KernelAt;
using cxtest::Density;
using cxtest::KernelRig;

namespace {

// Names the history plane a term reads; planeOf maps N to CellNow, P to CellPrev, and anything
// else to CellPrev2.
enum Plane { N, P, D }; // CellNow, CellPrev, CellPrev2
// Neighbourhood shapes as offsets in units of the distance d; the S variants are the same shape
// with the centre appended.
enum Set { Self, Ring8, Cross4, Diag4, Sides6, Ring8S, Cross4S, Diag4S };
// How reference folds a row's cell values: Copy keeps only the first value, ByteSum adds modulo
// 256, and the rest apply the bitwise operator across all values.
enum class Op { Copy, Xor, Or, And, ByteSum };

using Offsets = std::vector<std::pair<int, int>>;

// Offsets are (dx, dy) pairs applied as (x + dx*d, y + dy*d), so Sides6 is the left and right
// columns (dx = -1 and +1), three cells each, leaving out the centre column.
Offsets offsetsOf(Set s) {
    const Offsets ring{{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
    const Offsets cross{{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    const Offsets diag{{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    const Offsets sides{{-1, -1}, {-1, 0}, {-1, 1}, {1, -1}, {1, 0}, {1, 1}};
    // The lambda takes its list by value, so appending the centre leaves ring, cross and diag
    // unchanged for the other cases.
    auto withSelf = [](Offsets o) {
        o.push_back({0, 0});
        return o;
    };
    switch (s) {
    case Self: return {{0, 0}};
    case Ring8: return ring;
    case Cross4: return cross;
    case Diag4: return diag;
    case Sides6: return sides;
    case Ring8S: return withSelf(ring);
    case Cross4S: return withSelf(cross);
    case Diag4S: return withSelf(diag);
    }
    return {};
}

// One description shared by several kernel numbers; the terms are read in order, each term being
// all cells of a shape in one plane.
struct Row {
    std::vector<int> numbers;
    Op op;
    std::vector<std::pair<Plane, Set>> terms;
};

// The catalogue: every number 2..157 but 68 and 69 stands in one row.
const std::vector<Row>& catalogue() {
    using O = Op;
    // Built once and returned by reference, so checkWholeCatalogue can keep pointers to its rows
    // in a map.
    static const std::vector<Row> rows = {
        {{2, 143}, O::Copy, {{N, Self}}},
        {{3, 149}, O::Xor, {{N, Self}, {P, Self}}},
        {{4, 67}, O::Xor, {{N, Ring8}}},
        {{5, 29, 70}, O::Xor, {{N, Cross4}}},
        {{6, 71}, O::Xor, {{N, Diag4}}},
        {{7, 146}, O::Or, {{N, Self}, {P, Self}}},
        {{8, 73}, O::Or, {{N, Ring8}}},
        {{9, 74}, O::Or, {{N, Cross4}}},
        {{10, 75}, O::Or, {{N, Diag4}}},
        {{11, 76}, O::Xor, {{N, Ring8S}}},
        {{12, 77}, O::Xor, {{N, Cross4S}}},
        {{13, 78}, O::Xor, {{N, Diag4S}}},
        {{14}, O::Or, {{N, Ring8S}}},
        {{15, 79}, O::Or, {{N, Cross4S}}},
        {{16, 80, 136}, O::Or, {{N, Diag4S}}},
        {{17, 35}, O::Xor, {{P, Ring8}}},
        {{18, 30, 36, 60}, O::Xor, {{P, Cross4}}},
        {{19, 37}, O::Xor, {{P, Diag4}}},
        {{20, 39}, O::Or, {{P, Ring8}}},
        {{21, 40}, O::Or, {{P, Cross4}}},
        {{22, 41}, O::Or, {{P, Diag4}}},
        {{23, 42}, O::Xor, {{P, Ring8S}}},
        {{24, 43}, O::Xor, {{P, Cross4S}}},
        {{25, 44}, O::Xor, {{P, Diag4S}}},
        {{26, 45}, O::Or, {{P, Ring8S}}},
        {{27, 46}, O::Or, {{P, Cross4S}}},
        {{28, 47}, O::Or, {{P, Diag4S}}},
        {{31}, O::Xor, {{N, Cross4}, {P, Cross4}}},
        {{32}, O::Xor, {{N, Sides6}}},
        {{33, 63}, O::Xor, {{P, Sides6}}},
        {{34, 151}, O::Xor, {{P, Self}, {D, Self}}},
        {{38, 148}, O::Or, {{P, Self}, {D, Self}}},
        {{48, 81}, O::Xor, {{D, Ring8}}},
        {{49, 61, 82}, O::Xor, {{D, Cross4}}},
        {{50, 83}, O::Xor, {{D, Diag4}}},
        {{51, 84}, O::Or, {{D, Ring8}}},
        {{52, 85}, O::Or, {{D, Cross4}}},
        {{53, 86}, O::Or, {{D, Diag4}}},
        {{54, 87}, O::Xor, {{D, Ring8S}}},
        {{55, 88}, O::Xor, {{D, Cross4S}}},
        {{56, 89}, O::Xor, {{D, Diag4S}}},
        {{57, 90}, O::Or, {{D, Ring8S}}},
        {{58, 91}, O::Or, {{D, Cross4S}}},
        {{59, 92}, O::Or, {{D, Diag4S}}},
        {{62}, O::Xor, {{P, Cross4}, {D, Cross4}}},
        {{64}, O::Xor, {{D, Sides6}}},
        {{65, 145}, O::Copy, {{D, Self}}},
        {{66, 150}, O::Xor, {{N, Self}, {D, Self}}},
        {{72, 147}, O::Or, {{N, Self}, {D, Self}}},
        {{93, 152}, O::And, {{N, Self}, {P, Self}}},
        {{94, 106, 130}, O::And, {{N, Ring8}}},
        {{95, 131}, O::And, {{N, Cross4}}},
        {{96, 132}, O::And, {{N, Diag4}}},
        {{97, 133}, O::And, {{N, Ring8S}}},
        {{98, 134}, O::And, {{N, Cross4S}}},
        {{99, 135}, O::And, {{N, Diag4S}}},
        {{100, 107, 112, 124}, O::And, {{P, Ring8}}},
        {{101, 113}, O::And, {{P, Cross4}}},
        {{102, 114}, O::And, {{P, Diag4}}},
        {{103, 115}, O::And, {{P, Ring8S}}},
        {{104, 116}, O::And, {{P, Cross4S}}},
        {{105, 117}, O::And, {{P, Diag4S}}},
        {{108}, O::And, {{N, Ring8}, {P, Ring8}}},
        {{109}, O::And, {{N, Sides6}}},
        {{110, 127}, O::And, {{P, Sides6}}},
        {{111, 154}, O::And, {{P, Self}, {D, Self}}},
        {{118, 125, 137}, O::And, {{D, Ring8}}},
        {{119, 138}, O::And, {{D, Cross4}}},
        {{120, 139}, O::And, {{D, Diag4}}},
        {{121, 140}, O::And, {{D, Ring8S}}},
        {{122, 141}, O::And, {{D, Cross4S}}},
        {{123, 142}, O::And, {{D, Diag4S}}},
        {{126}, O::And, {{P, Ring8}, {D, Ring8}}},
        {{128}, O::And, {{D, Sides6}}},
        {{129, 153}, O::And, {{N, Self}, {D, Self}}},
        {{144}, O::Copy, {{P, Self}}},
        {{155}, O::ByteSum, {{N, Self}, {P, Self}}},
        {{156}, O::ByteSum, {{N, Self}, {D, Self}}},
        {{157}, O::ByteSum, {{P, Self}, {D, Self}}},
    };
    return rows;
}

template <bool F>
const cx::CellPlane& planeOf(KernelRig<F>& r, Plane pl) {
    // Anything that is neither N nor P reads CellPrev2.
    return pl == N ? r.p.CellNow : pl == P ? r.p.CellPrev : r.p.CellPrev2;
}

// The row evaluated cell by cell from its description.
template <bool F>
int32_t reference(KernelRig<F>& r, const Row& row, int x, int y, int d) {
    // Collects one value per cell, term by term and offset by offset; for example row 31 yields
    // eight values, four from each plane.
    std::vector<uint32_t> v;
    for (auto [pl, set] : row.terms)
        for (auto [dx, dy] : offsetsOf(set)) v.push_back(planeOf(r, pl).get(x + dx * d, y + dy * d));
    // The first value seeds the fold, so a Copy row with its single Self term yields just that
    // cell.
    uint32_t acc = v[0];
    for (size_t i = 1; i < v.size(); ++i) {
        switch (row.op) {
        case Op::Xor: acc ^= v[i]; break;
        case Op::Or: acc |= v[i]; break;
        case Op::And: acc &= v[i]; break;
        // Worked example: 200 + 100 = 300, and 300 & 255 = 44, as HandMadeCells expects for kernel
        // 155.
        case Op::ByteSum: acc = (acc + v[i]) & 255; break;
        case Op::Copy: break;
        }
    }
    return static_cast<int32_t>(acc);
}

template <bool F>
void checkWholeCatalogue() {
    // A checked scan (F false) or an unchecked one (F true) over the same 30 by 30 planes.
    KernelRig<F> r(30, 30);
    // The map is ordered by number, and a failed emplace means the number already belongs to an
    // earlier row.
    std::map<int, const Row*> byNumber;
    for (const Row& row : catalogue())
        for (int k : row.numbers) {
            ASSERT_TRUE(byNumber.emplace(k, &row).second) << k << " stands in two rows";
        }
    // Together with the duplicate check, this requires that every number in 2..157 except 68 and
    // 69 belongs to exactly one row.
    for (int k = 2; k <= 157; ++k) EXPECT_EQ(byNumber.count(k), k == 68 || k == 69 ? 0u : 1u) << k;

    // The seed advances once per density and distance pair, so each of the nine fills draws
    // different bytes.
    uint32_t seed = 1;
    for (Density dens : {Density::Sparse, Density::Even, Density::Dense})
        for (int d : {1, 2, 3}) {
            r.fillHistory(seed++, dens);
            // Cell (0,0) reads at negative coordinates, so kernel and reference both reach into
            // the margins, which fillHistory fills as well.
            for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {5, 7}, {13, 2}, {30, 30}, {21, 17}}) {
                const KernelAt q(x, y, d);
                for (auto [k, row] : byNumber)
                    ASSERT_EQ(cx::OrxKernel(r.s(), k, q), reference(r, *row, x, y, d))
                        << "kernel " << k << " at " << x << "," << y << " d " << d;
                // Numbers outside the catalogue, including 68, 69 and both int32 extremes, must
                // give -1; the planes here hold bytes, so no row can produce -1.
                for (int none : {-157, -2, 0, 1, 68, 69, 158, 1000, INT32_MIN, INT32_MAX})
                    ASSERT_EQ(cx::OrxKernel(r.s(), none, q), -1) << none;
            }
        }
}

} // namespace

TEST(OrxKernel, EveryNumberReadsItsRowChecked) { checkWholeCatalogue<false>(); }
TEST(OrxKernel, EveryNumberReadsItsRowUnchecked) { checkWholeCatalogue<true>(); }

// Worked values on hand-made cells, one or two per kind of row.
TEST(OrxKernel, HandMadeCells) {
    // The default rig is 24 by 24 with a checked scan; at(k, d) evaluates kernel k at cell (10,10)
    // through a freshly taken scan.
    KernelRig<> r;
    auto at = [&](int k, int d = 1) { return cx::OrxKernel(r.s(), k, KernelAt(10, 10, d)); };

    // eight CellNow neighbours at 1, the centre at 7
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) r.p.CellNow.set(10 + dx, 10 + dy, dx == 0 && dy == 0 ? 7 : 1);
    // The ring is eight ones with a centre of 7: Xor of eight ones is 0, Or is 1, adding the
    // centre gives 0^7 = 7 and 1|7 = 7, And of the ring is 1, and 1&7 = 1.
    const std::pair<int, int> ring[] = {{4, 0}, {8, 1}, {11, 7}, {14, 7}, {94, 1}, {97, 1}};
    for (auto [k, want] : ring) EXPECT_EQ(at(k), want) << k;

    // centre pairs: 200 in CellNow, 100 in CellPrev
    r.clearAll();
    r.p.CellNow.set(10, 10, 200);
    r.p.CellPrev.set(10, 10, 100);
    // With 200 and 100: Xor gives 172, Or gives 236, And gives 64, ByteSum gives 300 & 255 = 44,
    // and the two Copy rows return each centre unchanged.
    const std::pair<int, int> pair[] = {{149, 172}, {146, 236}, {152, 64}, {155, 44}, {2, 200}, {144, 100}};
    for (auto [k, want] : pair) EXPECT_EQ(at(k), want) << k;

    // 136 is an Or among the And rows
    r.clearAll();
    // (9,11) is the diagonal offset (-1,+1): the Or of Diag4S picks up 255, while the And over the
    // same cells gives 0 because the others are 0.
    r.p.CellNow.set(9, 11, 255);
    EXPECT_EQ(at(136), 255);
    EXPECT_EQ(at(135), 0);

    // 32 reads the left and right columns only
    r.clearAll();
    // All three cells have dx = 0, which Sides6 leaves out, so the Xor stays 0 until a cell in the
    // right column is set.
    r.p.CellNow.set(10, 9, 5), r.p.CellNow.set(10, 11, 6), r.p.CellNow.set(10, 10, 9);
    EXPECT_EQ(at(32), 0);
    r.p.CellNow.set(11, 9, 3);
    EXPECT_EQ(at(32), 3);

    // at distance 3 the kernel reads three pixels away, nothing in between
    r.clearAll();
    // At d = 3 only multiples of 3 are read, so (11,10) and (12,9) are skipped, while (13,7) is
    // offset (3,-3), a Ring8 cell.
    r.p.CellNow.set(11, 10, 1), r.p.CellNow.set(12, 9, 2);
    EXPECT_EQ(at(4, 3), 0);
    r.p.CellNow.set(13, 7, 4);
    EXPECT_EQ(at(4, 3), 4);
}

// At x = 0 the left column lies in the margin, which holds 0 after a fresh
// plane: kernel 32 is then the Xor of the right column alone.
TEST(OrxKernel, LeftColumnReadsTheMargin) {
    // With d = 2 at (0,4), Sides6 reads (2,2), (2,4), (2,6) on the right and (-2,2), (-2,4),
    // (-2,6) in the margin; setting (-2,4) to 1 cancels the 1 at (2,4) in the Xor.
    KernelRig<true> r;
    r.p.CellNow.set(2, 2, 6), r.p.CellNow.set(2, 6, 9), r.p.CellNow.set(2, 4, 1);
    EXPECT_EQ(cx::OrxKernel(r.s(), 32, KernelAt(0, 4, 2)), 6 ^ 9 ^ 1);
    r.p.CellNow.set(-2, 4, 1);
    EXPECT_EQ(cx::OrxKernel(r.s(), 32, KernelAt(0, 4, 2)), 6 ^ 9);
}

// ---- the fold kernel -----------------------------------------------------------------

namespace {

enum FP { A, C, DD }; // CellNow, CellPrev, CellPrev2 in the fold's own letters
using Cells = std::vector<std::tuple<FP, int, int>>;

Cells of(FP pl, Set s) {
    Cells c;
    for (auto [dx, dy] : offsetsOf(s)) c.emplace_back(pl, dx, dy);
    return c;
}
Cells of(FP pl, Offsets o) {
    Cells c;
    for (auto [dx, dy] : o) c.emplace_back(pl, dx, dy);
    return c;
}

// The expected fold is Xor(fixed) ^ (v & Xor(masked)); an empty fixed list contributes 0.
struct FoldRow {
    std::vector<int> numbers;
    Cells fixed, masked;
};

// The And block, 93..142 but 136: fixed Xor (v And masked).
const std::vector<FoldRow>& andBlock() {
    // ns and we split Cross4 into its vertical and horizontal pairs, the two diagonals split
    // Diag4, and sideA and sideB split Sides6 into two three-cell halves, so fixed and masked
    // together cover each shape once.
    const Offsets ns{{0, -1}, {0, 1}}, we{{-1, 0}, {1, 0}};
    const Offsets antiDiag{{-1, 1}, {1, -1}}, mainDiag{{-1, -1}, {1, 1}};
    const Offsets sideA{{-1, 0}, {1, -1}, {1, 1}}, sideB{{-1, -1}, {-1, 1}, {1, 0}};
    static const std::vector<FoldRow> rows = {
        {{93}, of(C, Self), of(A, Self)},
        {{94, 130}, {}, of(A, Ring8)},
        {{95, 131}, of(A, ns), of(A, we)},
        {{96, 132}, of(A, antiDiag), of(A, mainDiag)},
        {{97, 133}, of(A, Self), of(A, Ring8)},
        {{98, 134}, of(A, Self), of(A, Cross4)},
        {{99, 135}, of(A, Self), of(A, Diag4)},
        {{100, 112}, {}, of(C, Ring8)},
        {{101, 113}, of(C, ns), of(C, we)},
        {{102, 114}, of(C, antiDiag), of(C, mainDiag)},
        {{103, 115}, of(C, Self), of(C, Ring8)},
        {{104, 116}, of(C, Self), of(C, Cross4)},
        {{105, 117}, of(C, Self), of(C, Diag4)},
        {{106}, {}, of(A, Cross4)},
        {{107, 124}, {}, of(C, Cross4)},
        {{108}, of(C, Cross4), of(A, Cross4)},
        {{109}, of(A, sideA), of(A, sideB)},
        {{110, 127}, of(C, sideA), of(C, sideB)},
        {{111}, of(DD, Self), of(C, Self)},
        {{118, 137}, {}, of(DD, Ring8)},
        {{119, 138}, of(DD, ns), of(DD, we)},
        {{120, 139}, of(DD, antiDiag), of(DD, mainDiag)},
        {{121, 140}, of(DD, Self), of(DD, Ring8)},
        {{122, 141}, of(DD, Self), of(DD, Cross4)},
        {{123, 142}, of(DD, Self), of(DD, Diag4)},
        {{125}, {}, of(DD, Cross4)},
        {{126}, of(DD, Cross4), of(C, Cross4)},
        {{128}, of(DD, sideA), of(DD, sideB)},
        {{129}, of(A, Self), of(DD, Self)},
    };
    return rows;
}

template <bool F>
uint32_t xorOf(KernelRig<F>& r, const Cells& cells, int x, int y, int d) {
    // Starting from 0 makes an empty cell list give 0, so forms without fixed cells reduce to the
    // masked part.
    uint32_t acc = 0;
    for (auto [pl, dx, dy] : cells) {
        const cx::CellPlane& p = pl == A ? r.p.CellNow : pl == C ? r.p.CellPrev : r.p.CellPrev2;
        acc ^= p.get(x + dx * d, y + dy * d);
    }
    return acc;
}

// The call writes the folded value back into v; when it reports no fold, this mark is returned so
// the test can tell that case from any folded value it checks.
int32_t fold(KernelRig<>& r, int k, int32_t v, int x, int y, int d) {
    const bool ran = cx::OrxFoldKernel(r.s(), k, KernelAt(x, y, d), v);
    return ran ? v : INT32_MIN + 7; // a mark for "no fold": v itself is never this below
}

} // namespace

TEST(OrxFoldKernel, EveryNumberFoldsByItsForm) {
    KernelRig<> r(30, 30);
    std::set<int> seen;
    // The run values cover zero, all ones, bits above the low byte, and a negative value with high
    // bits set.
    const int32_t runs[] = {0, -1, 1000, 0x5A, static_cast<int32_t>(0xDEADBEEF)};
    uint32_t seed = 40;
    for (Density dens : {Density::Sparse, Density::Even, Density::Dense})
        for (int d : {1, 2}) {
            r.fillHistory(seed++, dens);
            for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {9, 4}, {30, 12}})
                for (int32_t v : runs) {
                    // The unsigned view of v keeps the And with the masked Xor in uint32 before
                    // comparing the result as int32.
                    const uint32_t low = static_cast<uint32_t>(v);
                    for (const FoldRow& row : andBlock())
                        for (int k : row.numbers) {
                            seen.insert(k);
                            const uint32_t want =
                                xorOf(r, row.fixed, x, y, d) ^ (low & xorOf(r, row.masked, x, y, d));
                            ASSERT_EQ(fold(r, k, v, x, y, d), static_cast<int32_t>(want)) << k << " v " << v;
                        }
                    // 136: the cell Or (v And the Or of its diagonal)
                    const cx::CellPlane& a = r.p.CellNow;
                    // Kernel 136 is an Or form: the centre cell Or (v And the Or of its four
                    // diagonal cells).
                    const uint32_t diagOr =
                        a.get(x - d, y - d) | a.get(x - d, y + d) | a.get(x + d, y - d) | a.get(x + d, y + d);
                    ASSERT_EQ(fold(r, 136, v, x, y, d), static_cast<int32_t>(a.get(x, y) | (low & diagOr)));
                    // outside the And block: v Xor the catalogue row, the high bits kept
                    for (int k : {2, 4, 67, 92, 143, 157}) {
                        const int32_t kern = cx::OrxKernel(r.s(), k, KernelAt(x, y, d));
                        ASSERT_EQ(fold(r, k, v, x, y, d), v ^ kern) << k;
                    }
                    // Numbers that are not kernels must make OrxFoldKernel report that it did not
                    // run.
                    for (int none : {0, 1, 68, 69, 158, -5})
                        ASSERT_EQ(fold(r, none, v, x, y, d), INT32_MIN + 7) << none;
                }
        }
    // 136 is checked separately, so it is added here by hand; 50 distinct numbers from 93 to 142
    // means every number in that range was covered.
    seen.insert(136);
    EXPECT_EQ(seen.size(), 50u); // 93..142, each with its own form
    EXPECT_EQ(*seen.begin(), 93);
    EXPECT_EQ(*seen.rbegin(), 142);
}

TEST(OrxFoldKernel, WorkedValues) {
    KernelRig<> r;
    r.fillHistory(7, Density::Even);
    const int32_t k4 = cx::OrxKernel(r.s(), 4, KernelAt(10, 10, 1));
    // 1000 = 768 + 232: the kernel byte touches only the low 232, and the 768 above it is kept.
    EXPECT_EQ(fold(r, 4, 1000, 10, 10, 1), 768 + (232 ^ k4));
    // -1 has every bit set, so -1 ^ k4 equals ~k4, which is -1 - k4 for a non-negative k4.
    EXPECT_EQ(fold(r, 4, -1, 10, 10, 1), -1 - k4);
    const int32_t ring = cx::OrxKernel(r.s(), 4, KernelAt(10, 10, 1)); // Xor of the CellNow ring
    // Kernel 4 is the Xor of the CellNow ring, which is exactly the masked part of form 94; with
    // no fixed cells the fold is 232 & ring.
    EXPECT_EQ(fold(r, 94, 1000, 10, 10, 1), 232 & ring);

    // with v = 0 the forms without fixed cells give 0
    for (int k : {94, 100, 106, 107, 112, 118, 124, 125, 130, 137}) EXPECT_EQ(fold(r, k, 0, 10, 10, 1), 0) << k;
    // Form 93 has CellPrev's centre as the fixed cell and CellNow's centre as the masked cell, so
    // v = 0 gives c and v = -1 gives c ^ a.
    const int32_t c = r.p.CellPrev.get(10, 10), a = r.p.CellNow.get(10, 10);
    EXPECT_EQ(fold(r, 93, 0, 10, 10, 1), c);
    EXPECT_EQ(fold(r, 93, -1, 10, 10, 1), c ^ a);
    // A centre of 255 already has every low bit set, so Or-ing in the masked diagonals leaves 255
    // for any v.
    r.p.CellNow.set(10, 10, 255);
    for (int32_t v : {0, -1, 12345}) EXPECT_EQ(fold(r, 136, v, 10, 10, 1), 255);
}
