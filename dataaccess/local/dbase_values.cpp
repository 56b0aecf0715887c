#include "dbase_values.h"

#include <cmath>
#include <cstring>

namespace velmoor::da::detail {

namespace {

// The Julian day of 1 January of year 1, which dBASE 7 counts as day 1.
constexpr std::int64_t kJulianDayOfYear1 = 1721426;
constexpr std::int64_t kMsPerDay = 86400000;

} // namespace

bool shortDecimal(const char *from, const char *to, double &out) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const bool negative = from < to && *from == '-';
    const char *p = from + negative;
    // The digits before the point, then those after it, in one number: a
    // loop each, with no test of the point per digit. Past 15 digits the
    // number may wrap (unsigned, so defined); it is refused below anyway.
    std::uint64_t m = 0;
    const auto digitsFrom = [&](const char *start) {
        for (; p < to && static_cast<unsigned char>(*p - '0') < 10; ++p)
            m = m * 10 + std::uint64_t(*p - '0');
        return int(p - start);
    };
    const int whole = digitsFrom(p);
    int decimals = 0;
    if (p < to && *p == '.') {
        ++p;
        decimals = digitsFrom(p);
    }
    if (p != to || whole + decimals == 0 || whole + decimals > 15)
        return false;
    const double magnitude = double(m) / kPowers[decimals];
    out = negative ? -magnitude : magnitude;
    return true;
}

bool validDay(std::string_view d) {
    const auto number = [&](size_t from, size_t n) {
        int v = 0;
        for (size_t i = from; i < from + n; ++i)
            v = v * 10 + (d[i] - '0');
        return v;
    };
    const int year = number(0, 4), month = number(4, 2), day = number(6, 2);
    if (year < 1 || month < 1 || month > 12 || day < 1)
        return false;
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (day > kDays[month - 1])
        return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month != 2 || day < 29 || leap;
}

// By integer arithmetic: the scan calls it for every record, where QDate
// and QString cost more than the file's reading.
int dateTimeText(std::int32_t day, std::int32_t ms, char *out) {
    if (day < 1721426 || day > 5373484 || ms < 0 || ms >= 86400000) // 0001-01-01 to 9999-12-31
        return 0;
    // The Gregorian calendar's date of a Julian day (Richards' algorithm).
    const std::int64_t a = std::int64_t(day) + 32044;
    const std::int64_t b = (4 * a + 3) / 146097;
    const std::int64_t c = a - 146097 * b / 4;
    const std::int64_t d = (4 * c + 3) / 1461;
    const std::int64_t e = c - 1461 * d / 4;
    const std::int64_t m = (5 * e + 2) / 153;
    const int dayOfMonth = int(e - (153 * m + 2) / 5 + 1);
    const int month = int(m + 3 - 12 * (m / 10));
    const int year = int(100 * b + d - 4800 + m / 10);
    const auto put = [&](int at, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            out[at + i] = char('0' + value % 10);
    };
    put(0, year, 4);
    out[4] = '-';
    put(5, month, 2);
    out[7] = '-';
    put(8, dayOfMonth, 2);
    out[10] = ' ';
    put(11, ms / 3600000, 2);
    out[13] = ':';
    put(14, ms / 60000 % 60, 2);
    out[16] = ':';
    put(17, ms / 1000 % 60, 2);
    if (ms % 1000 == 0)
        return 19;
    out[19] = '.';
    put(20, ms % 1000, 3);
    return 23;
}

bool level7Integer(const char *p, std::int32_t &out) {
    const auto bits = std::uint32_t(bigEndian(p, 4));
    if (bits == 0)
        return false;
    out = std::int32_t(bits ^ 0x80000000u);
    return true;
}

bool level7Double(const char *p, double &out) {
    std::uint64_t bits = bigEndian(p, 8);
    if (bits == 0)
        return false;
    constexpr std::uint64_t kSign = std::uint64_t(1) << 63;
    bits = bits & kSign ? bits ^ kSign : ~bits;
    std::memcpy(&out, &bits, sizeof out);
    return std::isfinite(out);
}

int level7TimestampText(const char *p, char *out) {
    const std::uint64_t bits = bigEndian(p, 8);
    double ms = 0;
    std::memcpy(&ms, &bits, sizeof ms);
    // Beyond year 9999 (or not a number) dateTimeText would refuse anyway;
    // checked first so that the conversion to an integer is defined.
    if (!(ms >= kMsPerDay && ms < 4e14))
        return 0;
    const auto whole = std::int64_t(std::llround(ms));
    const std::int64_t days = whole / kMsPerDay;
    return dateTimeText(std::int32_t(days - 1 + kJulianDayOfYear1), std::int32_t(whole % kMsPerDay),
                        out);
}

} // namespace velmoor::da::detail
