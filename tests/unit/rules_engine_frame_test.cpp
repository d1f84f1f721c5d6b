// The per-generation pieces of the rule phases: division by a fixed
// divisor, rule tables as hit sets and the FreakSpread pattern map.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/rules_frame.h"
#include "platform/arith.h"
#include "platform/errors.h"

namespace {

// Runs f on a and b and returns the number of the RunError it raised, or 0 if it returned
// normally, so a reference operation's failure can be compared with ConstDiv's.
int errorOf(int32_t (*f)(int32_t, int32_t), int32_t a, int32_t b) {
    try {
        f(a, b);
    } catch (const cx::RunError& e) {
        return e.number();
    }
    return 0;
}

// The fixed divisor gives exactly what \ and Mod give, errors included.
TEST(RulesConstDiv, AgreesWithIntegerDivisionEverywhere) {
    // The fixed lists hold the edge cases: divisor 0, ±1, both 32-bit extremes and large powers of
    // ten, paired with extreme dividends such as INT32_MIN, whose quotient by -1 does not fit in
    // 32 bits; ConstDiv must match the reference there too, error or value.
    std::vector<int32_t> divisors = {1, -1, 2, -2, 3, 7, -7, 9, 10, 99, 100, 1000, 65536, 1000000000, -1000000000,
                                     INT32_MAX, INT32_MIN, INT32_MIN + 1, 0};
    std::vector<int32_t> dividends = {0, 1, -1, 2, -2, 7, -7, 255, 1000000000, INT32_MAX, INT32_MIN, INT32_MIN + 1,
                                      INT32_MAX - 1};
    // A fixed seed makes the 200 random divisors and dividends the same on every run, so a failing
    // pair can be reproduced.
    std::mt19937 gen(7);
    for (int i = 0; i < 200; ++i) {
        divisors.push_back(static_cast<int32_t>(gen()));
        dividends.push_back(static_cast<int32_t>(gen()));
    }
    for (int32_t d : divisors) {
        // One ConstDiv per divisor is applied to every dividend, so it must keep its divisor
        // across calls.
        const cx::ConstDiv cd(d);
        for (int32_t a : dividends) {
            // mod and div are caught separately, so an error in one does not skip the check of the
            // other.
            const int modErr = errorOf(cx::imod, a, d), divErr = errorOf(cx::idiv, a, d);
            int gotModErr = 0, gotDivErr = 0;
            int32_t m = 0, q = 0;
            try {
                m = cd.mod(a);
            } catch (const cx::RunError& e) {
                gotModErr = e.number();
            }
            try {
                q = cd.div(a);
            } catch (const cx::RunError& e) {
                gotDivErr = e.number();
            }
            ASSERT_EQ(gotModErr, modErr) << a << " Mod " << d;
            ASSERT_EQ(gotDivErr, divErr) << a << " \\ " << d;
            // Values are compared only when the reference raised nothing; after an error m and q
            // keep their initial 0.
            if (!modErr) {
                ASSERT_EQ(m, cx::imod(a, d)) << a << " Mod " << d;
            }
            if (!divErr) {
                ASSERT_EQ(q, cx::idiv(a, d)) << a << " \\ " << d;
            }
        }
    }
}

TEST(RulesRuleSet, HitsExactlyTheEntries) {
    cx::Table<int32_t, 0, 8> t;
    // Odd k get 255, so the table reads 0, 255, 2, 255, 4, 255, 6, 255, 8: the set must hit 0, 2,
    // 4, 6, 8 and 255 (listed four times) and nothing else.
    for (int k = 0; k <= 8; ++k) t[k] = k % 2 ? 255 : k; // boxes 1, 3, 5, 7 shut out
    cx::RuleSet s;
    s.assign(t);
    for (int v : {0, 2, 4, 6, 8, 255}) EXPECT_TRUE(s.hits(v)) << v;
    for (int v : {1, 3, 5, 7, 9, 254, 256, -1, -2, INT32_MIN}) EXPECT_FALSE(s.hits(v)) << v;
    // Assigning a table of nine -100000 entries must replace the earlier entries, not add to them,
    // so 0..8 stop hitting.
    t.fill(-100000);
    s.assign(t);
    EXPECT_TRUE(s.hits(-100000));
    for (int v = 0; v <= 8; ++v) EXPECT_FALSE(s.hits(v));
}

// Source and target of the patterns where the map breaks its own rule,
// and of a few that keep it.
TEST(RulesFreakPatterns, MapOfSourcesAndTargets) {
    // n is the pattern number; s and t are the offsets of the source and target cell; fromNext
    // says which plane the source is read from.
    struct Case {
        int n;
        bool valid, fromNext;
        int sdx, sdy, tdx, tdy;
    };
    const Case cases[] = {
        {0, false, false, 0, 0, 0, 0},   {12, false, false, 0, 0, 0, 0}, {155, false, false, 0, 0, 0, 0},
        {-3, false, false, 0, 0, 0, 0},  {1, true, true, 0, 0, 0, 0},    {2, true, true, 0, 0, 1, 0},
        {3, true, true, 0, 0, 0, 1},     {57, true, true, 0, 0, 0, 1},   {55, true, true, -1, -1, 0, 0},
        {58, true, true, -1, -1, -1, 0}, {13, true, true, 1, 0, -1, 0},  {81, true, true, 1, -1, -1, 1},
        {82, true, false, 0, 0, 1, 0},   {89, true, false, 0, 0, -1, 1}, {90, true, false, 1, 0, 0, 0},
        {91, true, false, 1, 0, 1, 0},   {92, true, false, 1, 0, -1, 0}, {125, true, false, -1, 0, -1, 0},
        {130, true, false, -1, 0, -1, 1}, {133, true, false, 0, 0, 0, 1}, {134, true, false, -1, -1, -1, 0},
        {136, true, false, -1, -1, 1, 1}, {146, true, false, 0, -1, -1, 1}, {153, true, false, 1, -1, 1, 1},
        {154, true, false, 1, -1, -1, 1},
    };
    for (const Case& c : cases) {
        const cx::FreakMove m = cx::freakPattern(c.n);
        EXPECT_EQ(m.valid, c.valid) << c.n;
        // Offsets and plane are checked only for valid patterns.
        if (!c.valid) continue;
        EXPECT_EQ(m.fromNext, c.fromNext) << c.n;
        EXPECT_EQ((std::vector<int>{m.sdx, m.sdy, m.tdx, m.tdy}), (std::vector<int>{c.sdx, c.sdy, c.tdx, c.tdy}))
            << c.n;
    }
    // Of the 155 numbers 0..154 exactly 153 must be valid, so 0 and 12 are the only gaps in that
    // range.
    int valid = 0;
    for (int n = 0; n <= 154; ++n) valid += cx::freakPattern(n).valid;
    EXPECT_EQ(valid, 153); // 1..154 but 12
}

} // namespace
