/*
 * Checks the integer, conversion and text helpers of platform/arith: truncating division and a Mod
 * whose sign follows the dividend, two's-complement wrapping, the error numbers and messages
 * raised on bad input, rounding of doubles to integers, lenient and strict reading of number text,
 * and the decimal text written back. Each test is table-driven, and the label of a row is streamed
 * into the failure message so a broken case names itself.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>

#include "platform/arith.h"
#include "tests/unit/error_of.h"

using namespace cx;
using cx::test::errorOf;


TEST(Arith, IntegerOperationsFollowTheProgramsRules) {
    struct Case { const char* what; int32_t got; int32_t want; };
    const Case cases[] = {
        {"-7 Mod 3", imod(-7, 3), -1},
        {"7 Mod -3", imod(7, -3), 1},
        {"-7 \\ 2", idiv(-7, 2), -3},
        {"7 \\ -2", idiv(7, -2), -3},
        {"x Mod -1", imod(12345, -1), 0},
        {"max + 1 wraps", wrapAdd(INT32_MAX, 1), INT32_MIN},
        {"min - 1 wraps", wrapSub(INT32_MIN, 1), INT32_MAX},
        {"product wraps", wrapMul(65536, 65536), 0},
        {"product wraps negative", wrapMul(0x40000000, 2), INT32_MIN},
        {"-min stays min", wrapNeg(INT32_MIN), INT32_MIN},
        {"Abs(min) stays min", wrapAbs(INT32_MIN), INT32_MIN},
        {"Abs(-5)", wrapAbs(-5), 5},
        {"Sgn", sgn(-9) + 10 * sgn(0) + 100 * sgn(7), 99},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// errorOf runs the lambda and returns the error number it raised, or 0 when it raised none.
// INT32_MIN divided by -1 overflows because +2147483648 does not fit in 32 bits, while dividing it
// by 1 raises nothing.
TEST(Arith, DivisionErrorsRaiseTheirNumbers) {
    EXPECT_EQ(errorOf([] { idiv(1, 0); }), ErrDivZero);
    EXPECT_EQ(errorOf([] { imod(1, 0); }), ErrDivZero);
    EXPECT_EQ(errorOf([] { idiv(INT32_MIN, -1); }), ErrOverflow);
    EXPECT_EQ(errorOf([] { imod(INT32_MIN, -1); }), ErrOverflow);
    EXPECT_EQ(errorOf([] { idiv(INT32_MIN, 1); }), 0);
    EXPECT_EQ(RunError(ErrDivZero).what(), std::string("Division by zero"));
    EXPECT_EQ(RunError(ErrOverflow).what(), std::string("Overflow"));
    EXPECT_EQ(RunError(ErrTypeMismatch).what(), std::string("Type mismatch"));
    EXPECT_EQ(RunError(ErrSubscript).what(), std::string("Subscript out of range"));
}

// Exact halves go to the even neighbour (2.5 gives 2, 3.5 gives 4). The range is checked after
// rounding: 2147483647.4 fits, but 2147483647.5 rounds to 2^31 and overflows, and so does NaN.
// Likewise 32767.5 rounds to 32768 for Int16, and -0.6 rounds to -1, which a byte cannot hold.
TEST(Arith, ConversionsRoundHalfToEvenAndCheckTheRange) {
    struct Case { double in; int32_t want; };
    const Case cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
                          {2.4999, 2}, {2.5001, 3}, {2147483647.4, INT32_MAX}, {-2147483648.4, INT32_MIN}};
    for (const auto& c : cases) EXPECT_EQ(toInt32(c.in), c.want) << c.in;
    EXPECT_EQ(errorOf([] { toInt32(2147483647.5); }), ErrOverflow);
    EXPECT_EQ(errorOf([] { toInt32(-2147483648.6); }), ErrOverflow);
    EXPECT_EQ(errorOf([] { toInt32(std::nan("")); }), ErrOverflow);
    EXPECT_EQ(toInt16(32766.5), 32766);
    EXPECT_EQ(errorOf([] { toInt16(32767.5); }), ErrOverflow);
    EXPECT_EQ(errorOf([] { toByte(-0.6); }), ErrOverflow);
    EXPECT_EQ(toByte(254.5), 254);
}

// Reading stops at the first character that cannot continue a number, and text with no leading
// number gives 0. Four hex digits are read as a 16-bit value (&H8000 is -32768), and longer ones
// as 32-bit. An exponent marker with no digits ("3e") is dropped.
TEST(Arith, LenientReadingTakesTheLeadingNumber) {
    struct Case { const char* text; double want; };
    const Case cases[] = {{"12", 12},      {"12abc", 12},  {"abc", 0},     {"", 0},          {"  -3.5x", -3.5},
                          {"1e3", 1000},   {"1.5E-1", 0.15}, {".5", 0.5},   {"+7", 7},       {"&HFF", 255},
                          {"&H8000", -32768}, {"&HC0FFFF", 12648447}, {"&H80000005", -2147483643.0}, {"1,5", 1},
                          {"- 4", 0},      {"3e", 3}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(readLenient(c.text), c.want) << c.text;
}

// Surrounding spaces are allowed, but any other stray character, or no number at all, raises Type
// mismatch.
TEST(Arith, StrictReadingRequiresAWholeNumber) {
    EXPECT_DOUBLE_EQ(readStrict("12"), 12);
    EXPECT_DOUBLE_EQ(readStrict(" 7 "), 7);
    EXPECT_DOUBLE_EQ(readStrict("-2.5"), -2.5);
    EXPECT_DOUBLE_EQ(readStrict("1E+16"), 1e16);
    for (const char* bad : {"", " ", "12a", "abc", "1,5", "1.2.3", "--1", "1 2"})
        EXPECT_EQ(errorOf([&] { readStrict(bad); }), ErrTypeMismatch) << '"' << bad << '"';
    EXPECT_TRUE(isNumeric("42"));
    EXPECT_FALSE(isNumeric("4x2"));
}

// Up to 15 significant digits are written in plain decimal; outside that range an exponent form
// with a sign and at least two exponent digits is used (1.5E-07). The loop at the end checks that
// numText and readStrict round-trip.
TEST(Arith, NumberTextIsPlainDecimal) {
    struct Case { double v; const char* want; };
    const Case cases[] = {{0, "0"},          {-1, "-1"},       {1000000000, "1000000000"}, {0.5, "0.5"},
                          {-0.25, "-0.25"},  {2.25, "2.25"},   {1e16, "1E+16"},            {1.5e-7, "1.5E-07"},
                          {123456.789, "123456.789"}, {1.0 / 3, "0.333333333333333"}};
    for (const auto& c : cases) EXPECT_EQ(numText(c.v), c.want) << c.v;
    EXPECT_EQ(numText(int32_t{-2147483647 - 1}), "-2147483648");
    EXPECT_EQ(singleText(110.0f), "110");
    EXPECT_EQ(singleText(10.5f), "10.5");
    EXPECT_EQ(singleText(0.1f), "0.1");
    // a text written and read back gives the same value
    for (double v : {0.1, -3.75, 1e16, 123456.789}) EXPECT_DOUBLE_EQ(readStrict(numText(v)), v);
}
