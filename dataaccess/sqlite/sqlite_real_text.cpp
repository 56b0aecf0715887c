#include "sqlite_real_text.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>

namespace velmoor::da::detail {

// Why the fast paths give SQLite's text: SQLite rounds the value to 15
// significant digits. A decimal of at most 15 digits that reads back as
// value lies within 2^-53 of it (relative), far inside half a step of the
// 15-digit grid (at least 5e-16 relative), so that decimal is the value
// rounded to 15 digits, by SQLite's rounding as by any other. Subnormal
// numbers have fewer bits, zero has a sign SQLite drops, and infinities
// have words of their own: those, and values that need more digits, are
// left to SQLite itself.

namespace {

// SQLite's own printf: slow (it works digit by digit in long double), but
// its text by definition.
int sqlitePrintf(double value, char *out) {
    sqlite3_snprintf(kSqliteRealTextSize, out, "%!.15g", value);
    return int(std::strlen(out));
}

// A value's significant digits (no trailing zero) and the decimal exponent
// of the first.
struct Decimal {
    char digits[24];
    int count = 0;
    int exponent = 0;
};

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr double kFifteenDigits = 1e15;

// Most stored REALs are short decimals (prices, measures): m / 10^k with m
// below 10^15. Both are exact doubles, so the division is rounded once and
// gives exactly the double nearest that decimal: when it equals the value,
// the decimal reads back as the value.
// The value as m / 10^k, m below 10^15, for the least such k; false when
// there is none.
bool shortDecimal(double magnitude, uint64_t &m, int &k) {
    for (k = 0; k < int(std::size(kPowersOfTen)); ++k) {
        const double scaled = magnitude * kPowersOfTen[k];
        if (scaled >= kFifteenDigits)
            return false;
        m = uint64_t(scaled + 0.5);
        if (double(m) / kPowersOfTen[k] == magnitude)
            return true;
    }
    return false;
}

// The same as Decimal digits.
void decimalOf(uint64_t m, int k, Decimal &d) {
    const char *end = std::to_chars(d.digits, d.digits + sizeof d.digits, m).ptr;
    const int written = int(end - d.digits);
    d.count = written;
    while (d.count > 1 && d.digits[d.count - 1] == '0')
        --d.count;
    d.exponent = written - 1 - k;
}

// A short decimal of 1 or more (m has more than k digits) in fixed form,
// the common case, written straight: m's digits with the point put in
// before the last k, the zeros at the end of those dropped, and a 0 after
// the point when none is left. Answers its length, or 0 for a value below
// 1, which layOut writes.
int fixedText(bool negative, uint64_t m, int k, char *out) {
    char *o = out + (negative ? 1 : 0);
    const int written = int(std::to_chars(o, o + kSqliteRealTextSize - 2, m).ptr - o);
    const int whole = written - k;
    if (whole <= 0)
        return 0;
    int decimals = k;
    while (decimals > 0 && o[whole + decimals - 1] == '0')
        --decimals;
    std::memmove(o + whole + 1, o + whole, size_t(decimals));
    o[whole] = '.';
    if (decimals == 0)
        o[whole + ++decimals] = '0';
    if (negative)
        out[0] = '-';
    return int(o - out) + whole + 1 + decimals;
}

// The shortest digits that read back as the value, when there are at most 15.
bool shortestDigits(double magnitude, Decimal &d) {
    char text[kSqliteRealTextSize];
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific);
    if (error != std::errc())
        return false;
    // "d[.ddd]e±xx"
    const char *p = text;
    for (; p < end && *p != 'e'; ++p)
        if (*p != '.') {
            if (d.count == 15)
                return false;
            d.digits[d.count++] = *p;
        }
    return p < end && std::from_chars(p + 1 + (p[1] == '+'), end, d.exponent).ec == std::errc();
}

// Lays the digits out as "%!.15g" does: fixed from 1e-4 to below 1e15,
// else with an exponent of at least two digits; always a digit after the
// point ("5.0", "1.0e+20").
int layOut(bool negative, const Decimal &d, char *out) {
    char *o = out;
    if (negative)
        *o++ = '-';
    if (d.exponent < -4 || d.exponent > 14) {
        *o++ = d.digits[0];
        *o++ = '.';
        if (d.count == 1)
            *o++ = '0';
        for (int i = 1; i < d.count; ++i)
            *o++ = d.digits[i];
        *o++ = 'e';
        *o++ = d.exponent < 0 ? '-' : '+';
        const int e = d.exponent < 0 ? -d.exponent : d.exponent;
        if (e >= 100)
            *o++ = char('0' + e / 100);
        *o++ = char('0' + e / 10 % 10);
        *o++ = char('0' + e % 10);
    } else if (d.exponent < 0) {
        *o++ = '0';
        *o++ = '.';
        for (int i = -1; i > d.exponent; --i)
            *o++ = '0';
        for (int i = 0; i < d.count; ++i)
            *o++ = d.digits[i];
    } else {
        for (int i = 0; i <= d.exponent; ++i)
            *o++ = i < d.count ? d.digits[i] : '0';
        *o++ = '.';
        if (d.count <= d.exponent + 1)
            *o++ = '0';
        for (int i = d.exponent + 1; i < d.count; ++i)
            *o++ = d.digits[i];
    }
    return int(o - out);
}

} // namespace

int sqliteRealText(double value, char *out) {
    const double magnitude = std::fabs(value);
    if (!(magnitude >= std::numeric_limits<double>::min() &&
          magnitude <= std::numeric_limits<double>::max()))
        return sqlitePrintf(value, out);
    Decimal d;
    uint64_t m = 0;
    int k = 0;
    if (shortDecimal(magnitude, m, k)) {
        if (const int n = fixedText(value < 0, m, k, out))
            return n;
        decimalOf(m, k, d);
        return layOut(value < 0, d, out);
    }
    if (shortestDigits(magnitude, d))
        return layOut(value < 0, d, out);
    return sqlitePrintf(value, out);
}

} // namespace velmoor::da::detail
