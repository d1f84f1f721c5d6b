// The random-range tables as data, and the value each rule gives at the ends
// of the draw.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "program/program.h"
#include "rules/rnd_table.h"
#include "tests/unit/error_of.h"

using namespace cx;

namespace {

// Each index's rows, and each row's stated count against its spans.
void checkRows(const std::vector<RndRow>& rows, std::map<int, int>& seen) {
    // Walks every span of every row. A span {a, b} marks each index a..b in seen and adds b - a +
    // 1 to the row's tally, so {3, 5} adds 3. Because seen is shared across rows and calls, an
    // index listed twice shows up with a count above one.
    for (size_t r = 0; r < rows.size(); ++r) {
        int count = 0;
        for (auto [a, b] : rows[r].spans) {
            // An ASSERT inside a void helper returns from checkRows when it fails, so a reversed
            // span stops the scan of the remaining rows.
            ASSERT_LE(a, b) << "row " << r;
            for (int n = a; n <= b; ++n) ++seen[n];
            count += b - a + 1;
        }
        EXPECT_EQ(count, rows[r].count) << "row " << r;
    }
}

// The largest double below 1.0 stands for the top of a draw that never reaches 1. A rule must
// still give its high end here.
const double JustBelowOne = std::nextafter(1.0, 0.0);

} // namespace

// Together these checks require the spans to divide 0 .. FineCount-1 exactly. No index may be
// missing (the map size), none may lie outside, none may repeat, and the stated counts must add up
// to the same total.
TEST(RandomTable, EveryIndexStandsInExactlyOneRow) {
    std::map<int, int> seen;
    checkRows(srndRows(), seen);
    EXPECT_EQ(seen.size(), static_cast<size_t>(FineCount));
    for (auto [n, times] : seen) {
        EXPECT_TRUE(n >= 0 && n < FineCount) << n;
        EXPECT_EQ(times, 1) << "index " << n;
    }
    int total = 0;
    for (const RndRow& row : srndRows()) total += row.count;
    EXPECT_EQ(total, FineCount);
}

// srndSide lists every index the override rows touch, with the rule srndRule gives there. The
// override keys must equal these keys exactly, and each override must differ from srndRule, so no
// override changes nothing.
TEST(RandomTable, ReRandomiserDiffersOnlyWhereItsOwnTableSays) {
    // each override with the rule the parameter randomiser has there
    const std::map<int, RndRule> srndSide = {
        {24, {RndKind::Plain, 2, 11}},  {92, {RndKind::Plain, 2, 11}},   {293, {RndKind::Plain, 1, 10}},
        {64, {RndKind::Plain, 2, 9}},   {172, {RndKind::Plain, 2, 9}},   {286, {RndKind::Plain, 2, 9}},
        {302, {RndKind::Plain, 2, 9}},  {69, {RndKind::Plain, 2, 16}},   {89, {RndKind::Plain, 1, 25}},
        {137, {RndKind::Plain, 2, 14}}, {166, {RndKind::Plain, -99, 99}}, {167, {RndKind::Plain, -99, 99}},
        {168, {RndKind::Plain, -99, 99}}, {320, {RndKind::Plain, -25, 25}}, {321, {RndKind::Plain, -25, 25}},
        {413, {RndKind::Plain, -25, 25}}, {414, {RndKind::Plain, 2, 9}},  {415, {RndKind::Plain, 2, 9}},
    };
    std::map<int, int> seen;
    checkRows(finetuneOverrideRows(), seen);
    EXPECT_EQ(seen.size(), srndSide.size());
    for (auto [n, times] : seen) {
        EXPECT_EQ(times, 1) << n;
        ASSERT_TRUE(srndSide.count(n)) << n;
        EXPECT_EQ(srndRule(n), srndSide.at(n)) << n;
        EXPECT_NE(finetuneRule(n), srndRule(n)) << n;
    }
    // Outside the overrides, the finetune pass must keep the parameter randomiser's rule
    // unchanged.
    for (int n = 0; n < FineCount; ++n) {
        if (n <= 7) EXPECT_EQ(finetuneRule(n).kind, RndKind::None) << n; // the weight row lies outside the pass
        else if (!seen.count(n)) { EXPECT_EQ(finetuneRule(n), srndRule(n)) << n; }
    }
    // the two exceptions named in the randomiser's own notes
    EXPECT_EQ(srndRule(288), (RndRule{RndKind::Plain, 1, 8}));
    EXPECT_EQ(srndRule(139), (RndRule{RndKind::Plain, 0, 153}));
}

// A negative index and two past the table's end must raise the subscript error from both lookups.
TEST(RandomTable, IndicesOutsideTheTableAreOutOfRange) {
    for (int n : {-1, 439, 100000}) {
        EXPECT_EQ(test::errorOf([&] { srndRule(n); }), ErrSubscript) << n;
        EXPECT_EQ(test::errorOf([&] { finetuneRule(n); }), ErrSubscript) << n;
    }
}

TEST(RandomTable, RuleValuesAtBothEndsOfTheDraw) {
    struct Case {
        RndRule rule;
        RndInputs in;
        int32_t atZero, atHalf, belowOne;
    };
    const RndInputs start{4, 4, 2, 2}; // weight range and exponents after start-up
    const Case cases[] = {
        {{RndKind::Plain, -25, 25}, start, -25, 0, 25},
        {{RndKind::Plain, -157, 157}, start, -157, 0, 157},
        {{RndKind::Plain, 0, 153}, start, 0, 77, 153},
        {{RndKind::Plain, 1, 2}, start, 1, 2, 2},
        {{RndKind::Plain, 2, 14}, start, 2, 8, 14},
        {{RndKind::WeightRange}, start, -4, 0, 4},
        {{RndKind::WeightRange}, {99, 4, 2, 2}, -99, 0, 99},
        {{RndKind::WeightRange}, {0, 4, 2, 2}, 0, 0, 0},
        {{RndKind::PowerPm313}, start, -10000, 0, 10000},
        {{RndKind::PowerPm313}, {4, 9, 2, 2}, -1000000000, 0, 1000000000},
        {{RndKind::Power314}, start, 2, 52, 101},
        {{RndKind::Power315}, {4, 4, 2, 9}, 2, 500000002, 1000000001},
        {{RndKind::Decade}, start, 10, 10000, 10000000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ruleValue(c.rule, 0.0, c.in), c.atZero) << c.rule.lo << ".." << c.rule.hi;
        EXPECT_EQ(ruleValue(c.rule, 0.5, c.in), c.atHalf) << c.rule.lo << ".." << c.rule.hi;
        EXPECT_EQ(ruleValue(c.rule, JustBelowOne, c.in), c.belowOne) << c.rule.lo << ".." << c.rule.hi;
    }
    // every plain row of the table reaches both of its ends
    for (const RndRow& row : srndRows()) {
        // Other kinds depend on the inputs, so only plain rows are checked. Reaching hi at
        // JustBelowOne shows that the top value of each range can be drawn.
        if (row.rule.kind != RndKind::Plain) continue;
        EXPECT_EQ(ruleValue(row.rule, 0.0, start), row.rule.lo);
        EXPECT_EQ(ruleValue(row.rule, JustBelowOne, start), row.rule.hi);
    }
}

TEST(RandomTable, ValuesBeyond32BitsOverflow) {
    // exponents and ranges that nothing in the program produces end in the
    // overflow error instead of a wrapped or undefined value
    EXPECT_EQ(test::errorOf([] { ruleValue({RndKind::PowerPm313}, 0.0, {4, 10, 2, 2}); }), ErrOverflow);
    EXPECT_EQ(test::errorOf([] { ruleValue({RndKind::Power314}, JustBelowOne, {4, 4, 10, 2}); }), ErrOverflow);
    EXPECT_EQ(test::errorOf([] { ruleValue({RndKind::PowerPm313}, 0.5, {4, 400, 2, 2}); }), ErrOverflow);
    // A range that itself fits in int32_t still ends in the overflow error at the top of the draw.
    EXPECT_EQ(test::errorOf([] { ruleValue({RndKind::WeightRange}, JustBelowOne, {2000000000, 4, 2, 2}); }), ErrOverflow);
}
