// The range table and the three steps on the caption text.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "compose/compose.h"
#include "editing/ranges.h"
#include "program/program.h"

namespace {

using cx::FineStep;
using cx::RangeKind;

TEST(FineRangeTable, EveryIndexStandsInExactlyOneRowAndRowsHaveTheirCounts) {
    std::array<int, cx::FineCount> seen{};
    int plain = 0, decade = 0, none = 0;
    for (const cx::FineRangeRow& row : cx::fineRangeRows()) {
        int n = 0;
        for (cx::IndexSpan s : row.spans) {
            ASSERT_LE(s.first, s.last);
            ASSERT_GE(s.first, 0);
            ASSERT_LT(s.last, cx::FineCount);
            for (int i = s.first; i <= s.last; ++i) ++seen[static_cast<size_t>(i)];
            n += s.last - s.first + 1;
        }
        EXPECT_EQ(n, row.count) << "row " << row.range.lower << ".." << row.range.upper;
        (row.range.kind == RangeKind::Plain ? plain : row.range.kind == RangeKind::Decade ? decade : none) += n;
    }
    for (int i = 0; i < cx::FineCount; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], 1) << "index " << i;
    EXPECT_EQ(plain, 383);
    EXPECT_EQ(decade, 1);
    EXPECT_EQ(none, 55);
}

TEST(FineRangeTable, ExpandedEntriesAgreeWithTheParameterKinds) {
    for (int n = 0; n < cx::FineCount; ++n) {
        const cx::FineRange& r = cx::fineRange(n);
        bool noArithmetic = cx::isFlagParam(n) || cx::isSwatch(n);
        EXPECT_EQ(r.kind == RangeKind::None, noArithmetic) << "index " << n;
        if (r.kind == RangeKind::None) continue;
        EXPECT_LT(r.lower, r.upper) << "index " << n;
        // both down steps wrap to the top; the up step to the bottom, except
        // for the MIDI interval, which wraps to 0
        EXPECT_EQ(r.dblWrap, r.upper) << "index " << n;
        EXPECT_EQ(r.keyWrap, r.upper) << "index " << n;
        EXPECT_EQ(r.upWrap, n == 62 ? 0 : r.lower) << "index " << n;
    }
    EXPECT_EQ(cx::fineRange(131).kind, RangeKind::Decade);
    EXPECT_EQ(cx::fineRange(-1).kind, RangeKind::None);
    EXPECT_EQ(cx::fineRange(439).kind, RangeKind::None);
}

struct StepCase {
    int index;
    const char* caption; // caption before the step
    FineStep step;
    const char* after;   // caption after it
    int32_t fine;        // Fine after it
    int error;           // 0, or the error raised (then nothing changes)
};

constexpr FineStep Up = FineStep::Up, Dbl = FineStep::DoubleClick, Key = FineStep::Key;
constexpr int32_t Old = 4242; // Fine before every step: the result must follow the caption

const StepCase stepCases[] = {
    // a -99..99 parameter: inside, both ends, the wrap of each direction
    {5, "98", Up, "99", 99, 0},
    {5, "99", Up, "-99", -99, 0},
    {5, "-99", Up, "-98", -98, 0},
    {5, "-98", Key, "-99", -99, 0},
    {5, "-99", Key, "99", 99, 0},
    {5, "99", Key, "98", 98, 0},
    {5, "-97", Dbl, "-99", -99, 0},
    {5, "-98", Dbl, "99", 99, 0},
    {5, "0", Dbl, "-2", -2, 0},
    // values another writer left outside the range: only the own end is tested
    {5, "150", Up, "-99", -99, 0},
    {5, "150", Key, "149", 149, 0},
    {5, "150", Dbl, "148", 148, 0},
    {14, "-5", Up, "-4", -4, 0},
    {14, "-5", Key, "99", 99, 0},
    {14, "-5", Dbl, "99", 99, 0},
    // a two-value range
    {16, "2", Key, "1", 1, 0},
    {16, "1", Key, "2", 2, 0},
    {16, "2", Dbl, "2", 2, 0},
    // the MIDI interval wraps up to 0
    {62, "99", Up, "0", 0, 0},
    {62, "-99", Key, "99", 99, 0},
    {62, "0", Dbl, "-2", -2, 0},
    // the billion ranges
    {8, "1000000000", Up, "-1000000000", -1000000000, 0},
    {8, "-1000000000", Key, "1000000000", 1000000000, 0},
    {9, "1000000000", Up, "2", 2, 0},
    {9, "2", Key, "1000000000", 1000000000, 0},
    // the scale parameter walks the powers of ten
    {131, "1", Up, "10", 10, 0},
    {131, "1000000", Up, "10000000", 10000000, 0},
    {131, "10000000", Up, "1", 1, 0},
    {131, "0", Up, "0", 0, 0},
    {131, "1.5", Up, "15", 15, 0},
    {131, "100", Key, "10", 10, 0},
    {131, "1", Key, "10000000", 10000000, 0},
    {131, "5", Key, "10000000", 10000000, 0},
    {131, "1000", Dbl, "10", 10, 0},
    {131, "200", Dbl, "2", 2, 0},
    {131, "99", Dbl, "10000000", 10000000, 0},
    {131, "-500", Dbl, "10000000", 10000000, 0},
    // the down steps of the scale convert first: 25.5 rounds to 26
    {131, "25.5", Key, "2", 2, 0},
    // caption forms: leading zeros, blanks, exponent
    {14, "007", Up, "8", 8, 0},
    {14, "  7 ", Up, "8", 8, 0},
    {14, "1E2", Up, "1", 1, 0},
    {33, "3", Up, "4", 4, 0},
    // fractional captions: shown with "." and stored rounded half to even
    {295, "1.5", Up, "2.5", 2, 0},
    {295, "2.5", Up, "3.5", 4, 0},
    {295, "1.5", Key, "9", 9, 0},
    {295, "3.5", Dbl, "1.5", 2, 0},
    {5, "0.25", Key, "-0.75", -1, 0},
    // not a number: nothing is written
    {5, "", Up, "", Old, cx::ErrTypeMismatch},
    {5, "abc", Key, "abc", Old, cx::ErrTypeMismatch},
    {5, "1,5", Up, "1,5", Old, cx::ErrTypeMismatch},
    {131, "x", Dbl, "x", Old, cx::ErrTypeMismatch},
    // outside the 32-bit range at the store, or before the decade division:
    // neither caption nor Fine changes
    {5, "-3000000000", Up, "-3000000000", Old, cx::ErrOverflow},
    {5, "3000000000", Key, "3000000000", Old, cx::ErrOverflow},
    {131, "3000000000", Key, "3000000000", Old, cx::ErrOverflow},
    {131, "-1E300", Up, "-1E300", Old, cx::ErrOverflow},
    {131, "1E308", Up, "1E308", Old, cx::ErrOverflow},
};

const char* stepName(FineStep s) { return s == Up ? "up" : s == Dbl ? "double click" : "key"; }

TEST(FineStep, StepsFollowTheCaptionWithinTheRange) {
    auto owner = cx::makeProgram("/tmp");
    cx::Program& p = *owner;
    for (const StepCase& c : stepCases) {
        SCOPED_TRACE(std::string("index ") + std::to_string(c.index) + " caption \"" + c.caption + "\" " +
                     stepName(c.step));
        p.f1.lblfine[c.index].setCaption(c.caption);
        p.Fine[c.index] = Old;
        int error = 0;
        try {
            cx::fineStep(p, c.index, c.step);
        } catch (const cx::RunError& e) {
            error = e.number();
        }
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(p.f1.lblfine[c.index].caption(), c.after);
        EXPECT_EQ(p.Fine[c.index], c.fine);
    }
}

TEST(FineStep, FlagsSwatchesAndForeignIndicesAreNotStepped) {
    auto owner = cx::makeProgram("/tmp");
    cx::Program& p = *owner;
    for (int n : {50, 58, 400, 430, 155, 164}) {
        p.f1.lblfine[n].setCaption("");
        p.Fine[n] = 7;
        for (FineStep s : {Up, Dbl, Key}) cx::fineStep(p, n, s);
        EXPECT_EQ(p.f1.lblfine[n].caption(), "") << n;
        EXPECT_EQ(p.Fine[n], 7) << n;
    }
    std::array<int32_t, cx::FineCount> before{};
    for (int n = 0; n < cx::FineCount; ++n) before[static_cast<size_t>(n)] = p.Fine[n];
    for (int n : {-3, -1, 439, 500})
        for (FineStep s : {Up, Dbl, Key}) EXPECT_NO_THROW(cx::fineStep(p, n, s));
    for (int n = 0; n < cx::FineCount; ++n) EXPECT_EQ(p.Fine[n], before[static_cast<size_t>(n)]);
}

} // namespace
