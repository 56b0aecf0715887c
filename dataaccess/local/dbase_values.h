#pragma once

#include "byte_order.h"

#include <cstdint>
#include <string_view>

namespace velmoor::da::detail {

// How the binary fields of dBASE and FoxPro files hold their values: pure
// functions over a field's bytes, which the table scan calls for every
// record (so no Qt types and no allocation).

// The value of [-]digits[.digits] with at most 15 digits in all, the double
// std::from_chars reads (the quotient of the digits and a power of ten,
// both exact, is the double nearest to the decimal), for a fraction of its
// cost; false for any other form, which the caller leaves to from_chars.
bool shortDecimal(const char *from, const char *to, double &out);

// Whether eight digits YYYYMMDD name a day of the calendar.
bool validDay(std::string_view digits);

// A Julian day and milliseconds since midnight as "YYYY-MM-DD HH:MM:SS"
// (".zzz" when there are milliseconds), written to `out` (24 bytes); its
// length, or 0 for a day that is none (before year 1 or beyond 9999) or a
// time beyond the day.
int dateTimeText(std::int32_t day, std::int32_t ms, char *out);

// dBASE 7 stores its binary numbers so that their bytes sort as the values
// do: big-endian, with the sign bit flipped (a negative double has all its
// bits flipped). A field of zero bytes was never set: each gives false then,
// and for what is no value (a double that is not finite).

// I (long) and + (autoincrement): four bytes.
bool level7Integer(const char *p, std::int32_t &out);
// O (double): eight bytes.
bool level7Double(const char *p, double &out);
// @ (timestamp): eight bytes of a double (not flipped: a time is never
// negative) that counts milliseconds from the day before 1 January of year
// 1, written as dateTimeText writes; 0 for no value.
int level7TimestampText(const char *p, char *out);

} // namespace velmoor::da::detail
