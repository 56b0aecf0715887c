#pragma once

// The benchmark data: one 1,000,000-row, 5-column table "big" (id, name,
// city, amount, note), made once per run in a temporary SQLite file and,
// when VELMOOR_TEST_PG names a server, in a database of its own there.
// Aliases "big" (SQLite) and "pgbig" (PostgreSQL) point at them.

#include <QString>

namespace velmoor::bench {

inline constexpr int kRows = 1000000;

struct BenchData {
    QString sqliteFile;
    QString pgConnInfo; // libpq connection string, empty without a server
    QString pgDatabase;
};

// Creates the data; call once, before any benchmark runs.
const BenchData &setUpBenchData();
const BenchData &benchData();
void tearDownBenchData();

} // namespace velmoor::bench
