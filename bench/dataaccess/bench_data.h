#pragma once

// The benchmark data: one 1,000,000-row, 5-column table "big" (id, name,
// city, amount, note), made once per run in a temporary SQLite file and,
// when VELMOOR_TEST_PG names a server, in a database of its own there.
// Aliases "big" (SQLite) and "pgbig" (PostgreSQL) point at them.
//
// Two larger or odder tables are made only when a benchmark first asks for
// them, so that a run filtered to other benchmarks does not wait for them:
// "jump", the same columns over 10,000,000 rows in a SQLite file of its own
// (alias "jump"), and "nokey", 1,000,000 rows without any key in the
// PostgreSQL database (alias "pgbig").

#include <QString>

namespace velmoor::bench {

inline constexpr int kRows = 1000000;
inline constexpr int kJumpRows = 10000000;

struct BenchData {
    QString sqliteFile;
    QString pgConnInfo; // libpq connection string, empty without a server
    QString pgDatabase;
    QString jumpFile; // its table made by jumpTable()
};

// Creates the data; call once, before any benchmark runs.
const BenchData &setUpBenchData();
const BenchData &benchData();
void tearDownBenchData();

// Each makes its table on the first call (a failure ends the run, as for
// the others). The file of "jump"; whether "nokey" is there (not without a
// PostgreSQL server).
const QString &jumpTable();
bool noKeyTable();

} // namespace velmoor::bench
