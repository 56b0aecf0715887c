// A REAL written as SQLite itself writes it when its text is asked for
// (printf's "%!.15g": 15 significant digits, at least one digit after the
// point, "1.0e+20" rather than "1e+20"). The views, the export and the edit
// check all see that text, so it has to be SQLite's byte for byte.
#pragma once

namespace velmoor::da::detail {

// Room for any REAL's text, sign and exponent included.
constexpr int kSqliteRealTextSize = 32;

// Writes the text of value into out, which has room for kSqliteRealTextSize
// bytes (no NUL is added); answers its length.
int sqliteRealText(double value, char *out);

} // namespace velmoor::da::detail
