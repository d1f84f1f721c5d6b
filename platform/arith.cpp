/*
 * Implements the conversions, readers and number texts declared in the header. The three rounding
 * conversions round half to even first and then check the range. The three readers share one
 * parser and differ in what they do with its result. readLenient takes whatever number the text
 * begins with, or 0. numericValue and readStrict demand the whole text, blanks aside, and a finite
 * value; numericValue gives nothing where readStrict raises. The number texts use to_chars, so
 * their digits and point do not depend on the locale.
 */
#include "platform/arith.h"

#include <cctype>
#include <charconv>
#include <system_error>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace cx {

// NaN and the infinities pass through unchanged. Examples: 2.5 has floor 2 and diff 0.5, and 2 is
// even, so 2; 3.5 gives 4; -2.5 has floor -3, fmod(-3, 2) is -1, so -2.
double roundHalfEven(double v) {
    if (!std::isfinite(v)) return v;
    double fl = std::floor(v);
    double diff = v - fl;
    if (diff > 0.5) return fl + 1.0;
    if (diff < 0.5) return fl;
    // exactly half: go to the even neighbour
    return std::fmod(fl, 2.0) == 0.0 ? fl : fl + 1.0;
}

int32_t toInt32(double v) {
    double r = roundHalfEven(v);
    // The negated test also raises for NaN, because every comparison with NaN is false;
    // 2147483647.5 rounds to the even 2147483648 and overflows.
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) raise(ErrOverflow);
    return static_cast<int32_t>(r);
}

int16_t toInt16(double v) {
    double r = roundHalfEven(v);
    if (!(r >= -32768.0 && r <= 32767.0)) raise(ErrOverflow);
    return static_cast<int16_t>(r);
}

uint8_t toByte(double v) {
    double r = roundHalfEven(v);
    if (!(r >= 0.0 && r <= 255.0)) raise(ErrOverflow);
    return static_cast<uint8_t>(r);
}

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Parses a number at text[pos...]; on success sets value and the position
// after it. Returns false when no number starts there.
bool parseNumber(std::string_view t, size_t& pos, double& value) {
    size_t i = pos;
    bool neg = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        neg = t[i] == '-';
        ++i;
    }
    // An optional sign, then "&" followed by H or O, starts a hex or octal literal. At least one
    // character must follow the "&".
    if (i + 1 < t.size() && t[i] == '&' && (t[i + 1] == 'H' || t[i + 1] == 'h' || t[i + 1] == 'O' || t[i + 1] == 'o')) {
        int base = (t[i + 1] == 'H' || t[i + 1] == 'h') ? 16 : 8;
        size_t j = i + 2;
        uint64_t acc = 0;
        size_t digits = 0;
        while (j < t.size()) {
            int d;
            char c = t[j];
            if (c >= '0' && c <= '9') d = c - '0';
            else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
            else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
            else break;
            // In octal an 8 or 9 ends the literal: "&O78" reads 7 and stops before the 8.
            if (d >= base) break;
            acc = acc * base + d;
            // Only the low 32 bits are kept as digits pile up, so a long literal wraps instead of
            // growing without bound.
            if (acc > 0xFFFFFFFFull) acc &= 0xFFFFFFFFull;
            ++digits;
            ++j;
        }
        if (digits == 0) return false;
        // &H literals of up to 8 digits are 32-bit two's complement values;
        // up to 4 digits they are 16-bit ones.
        double v;
        // "&HFFFF" has 4 digits and reads -1, while "&H0FFFF" has 5 digits and reads 65535.
        // "&HFFFFFFFF" reads -1 through the 32-bit cast. Octal never takes the 16-bit reading.
        if (digits <= 4 && base == 16 && acc >= 0x8000) v = static_cast<double>(static_cast<int16_t>(acc));
        else v = static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(acc)));
        if (j < t.size() && (t[j] == '&')) ++j; // trailing type suffix
        value = neg ? -v : v;
        pos = j;
        return true;
    }
    size_t start = i;
    size_t intDigits = 0, fracDigits = 0;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) { ++i; ++intDigits; }
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) { ++i; ++fracDigits; }
    }
    // A bare sign or a lone "." is no number, so readLenient gives 0 for it.
    if (intDigits + fracDigits == 0) return false;
    std::string num(t.substr(start, i - start));
    // A D exponent is rewritten as "e" for from_chars. An E with no digits after it is left
    // unread: "1E" reads 1.
    if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
        size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
        size_t expStart = j;
        while (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j]))) ++j;
        if (j > expStart) {
            num += 'e';
            num += std::string(t.substr(i + 1, j - i - 1));
            i = j;
        }
    }
    // from_chars reads "." whatever the process locale says (the desktop
    // front sets the user's locale for its own widgets).
    double v = 0;
    auto res = std::from_chars(num.data(), num.data() + num.size(), v);
    // On out_of_range, from_chars leaves v untouched. An exponent with a minus sign is then taken
    // as underflow and gives 0; any other case gives infinity.
    if (res.ec == std::errc::result_out_of_range) v = num.find("e-") != std::string::npos ? 0.0 : HUGE_VAL;
    value = neg ? -v : v;
    pos = i;
    return true;
}

} // namespace

double readLenient(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size() && isBlank(text[pos])) ++pos;
    double v = 0;
    if (!parseNumber(text, pos, v)) return 0.0;
    return v;
}

std::optional<double> numericValue(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size() && isBlank(text[pos])) ++pos;
    double v = 0;
    if (!parseNumber(text, pos, v)) return std::nullopt;
    while (pos < text.size() && isBlank(text[pos])) ++pos;
    // Infinite results such as "1E400" are rejected here. readStrict raises Overflow for them
    // rather than Type mismatch.
    if (pos != text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

bool isNumeric(std::string_view text) { return numericValue(text).has_value(); }

double readStrict(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size() && isBlank(text[pos])) ++pos;
    double v = 0;
    if (!parseNumber(text, pos, v)) raise(ErrTypeMismatch);
    while (pos < text.size() && isBlank(text[pos])) ++pos;
    if (pos != text.size()) raise(ErrTypeMismatch);
    if (!std::isfinite(v)) raise(ErrOverflow);
    return v;
}

namespace {
// Locale-independent text of a number with up to `digits` significant digits:
// plain notation for exponents -5..digits-1, else mantissa and "E+nn".
std::string formatSignificant(double v, int digits) {
    if (v == 0.0) return "0";
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Inf" : "Inf";
    char buf[400];
    double a = std::fabs(v);
    // Whole values below 1e15 are printed in full without the digits limit, so
    // singleText(16777216) gives 8 digits.
    if (a == std::floor(a) && a < 1e15) {
        auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 0);
        return std::string(buf, r.ptr);
    }
    // The value is first rounded to `digits` significant digits in scientific form, so the
    // exponent includes any carry: 9.99999999 at 7 digits becomes 1.000000e+01.
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, digits - 1);
    std::string sci(buf, r.ptr);
    size_t e = sci.find('e');
    int exp10 = std::atoi(sci.c_str() + e + 1);
    // Example at 15 digits: 0.000123 has exponent -4 and 18 decimals, and trims to "0.000123".
    // 1.5e-6 has exponent -6 and becomes "1.5E-06".
    if (exp10 >= -5 && exp10 < digits) {
        int decimals = digits - 1 - exp10;
        if (decimals < 0) decimals = 0;
        auto r2 = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
        std::string out(buf, r2.ptr);
        if (out.find('.') != std::string::npos) {
            while (!out.empty() && out.back() == '0') out.pop_back();
            if (!out.empty() && out.back() == '.') out.pop_back();
        }
        return out;
    }
    std::string mant = sci.substr(0, e);
    if (mant.find('.') != std::string::npos) {
        while (!mant.empty() && mant.back() == '0') mant.pop_back();
        if (!mant.empty() && mant.back() == '.') mant.pop_back();
    }
    int ae = exp10 < 0 ? -exp10 : exp10;
    std::string es = std::to_string(ae);
    // The exponent has at least two digits, as in "E-06" or "E+300".
    if (es.size() < 2) es = "0" + es;
    return mant + "E" + (exp10 < 0 ? "-" : "+") + es;
}
} // namespace

std::string numText(double v) { return formatSignificant(v, 15); }

std::string numText(int32_t v) { return std::to_string(v); }

std::string singleText(float v) { return formatSignificant(static_cast<double>(v), 7); }

} // namespace cx
