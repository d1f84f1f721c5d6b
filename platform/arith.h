// 32-bit integer arithmetic and number conversions with the program's own
// semantics: +, -, * and negation wrap; \ truncates; Mod takes the sign of
// the dividend; division by zero and the one overflowing quotient raise run
// errors; conversions round half to even and raise Overflow out of range.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/errors.h"

namespace cx {

inline int32_t wrapAdd(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
inline int32_t wrapSub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
inline int32_t wrapMul(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
inline int32_t wrapNeg(int32_t a) { return static_cast<int32_t>(0u - static_cast<uint32_t>(a)); }
// The absolute value of the most negative value is that same value.
inline int32_t wrapAbs(int32_t a) { return a < 0 ? wrapNeg(a) : a; }
inline int32_t sgn(int32_t a) { return (a > 0) - (a < 0); }

// Integer division (\): truncates toward zero.
inline int32_t idiv(int32_t a, int32_t b) {
    if (b == 0) raise(ErrDivZero);
    if (b == -1 && a == INT32_MIN) raise(ErrOverflow);
    return a / b;
}
// Remainder (Mod): sign of the dividend.
inline int32_t imod(int32_t a, int32_t b) {
    if (b == 0) raise(ErrDivZero);
    if (b == -1) {
        if (a == INT32_MIN) raise(ErrOverflow);
        return 0;
    }
    return a % b;
}

// Mod with the sign of the dividend, as imod, without the division in the
// common case of a dividend already below a positive divisor.
inline int32_t modFast(int32_t a, int32_t b) {
    if (a >= 0 && a < b) return a;
    return imod(a, b);
}

// Round half to even (banker's rounding), no range check.
double roundHalfEven(double v);

// Conversion to a 32-bit integer: nearest, half to even; Overflow out of range
// (NaN included).
int32_t toInt32(double v);
// Conversion to a 16-bit integer likewise.
int16_t toInt16(double v);
// Conversion to a byte (0..255) likewise.
uint8_t toByte(double v);

// Lenient caption reading: the number the text begins with (after blanks),
// 0 when it begins with none. Accepts sign, digits, one decimal point,
// an exponent (E or D) and &H / &O prefixes. Always "." as separator.
double readLenient(std::string_view text);

// Strict caption reading: the whole text (blanks around allowed) must be a
// number, else Type mismatch (13). "." is the only decimal separator.
double readStrict(std::string_view text);

// True when readStrict would accept the text.
bool isNumeric(std::string_view text);
// The number readStrict would read, or nothing where it would raise; one
// reading instead of isNumeric's and readStrict's.
std::optional<double> numericValue(std::string_view text);

// Plain decimal text of a number: integers without a point, a leading minus
// for negative values, no leading blank, up to 15 significant digits.
std::string numText(double v);
std::string numText(int32_t v);
inline std::string numText(int16_t v) { return numText(static_cast<int32_t>(v)); }

// Text of a single-precision value (up to 7 significant digits).
std::string singleText(float v);

} // namespace cx
