#pragma once

// The same work done straight on the C APIs, as the baseline of each
// benchmark: the sqlite3 C API, and libpq in single-row mode.

#include <QString>

#include <cstdint>

struct sqlite3;
struct pg_conn;

namespace velmoor::bench {

struct Scan {
    int64_t rows = 0;
    int64_t bytes = 0;  // text bytes taken from the fields
    int64_t found = -1; // row of the first match of a locate
};

class RawSqlite {
public:
    explicit RawSqlite(const QString &file);
    ~RawSqlite();
    // Every field's text of the first `limit` rows (all rows when negative).
    Scan readRows(int64_t limit, const char *table = "big");
    // Every field's text of `limit` rows of `table` from the first whose
    // rowid is above `afterRowid`: one keyed seek on a fresh statement.
    Scan seekRows(const char *table, int64_t afterRowid, int limit);
    // First row whose column `column` text begins with `prefix`, case-sensitive.
    Scan locate(int column, const QByteArray &prefix);
    int64_t count();

private:
    sqlite3 *db_ = nullptr;
};

class RawPostgres {
public:
    explicit RawPostgres(const QString &connInfo);
    ~RawPostgres();
    Scan readRows(int64_t limit, const char *table = "big");
    // The same walk making each field's QString, as fieldText() must: the
    // baseline for the layer's QString walk that does the same work.
    Scan readRowsAsQString(int64_t limit, const char *table = "big");
    Scan locate(int column, const QByteArray &prefix);
    int64_t count();

private:
    template <typename OnRow> Scan stream(const char *sql, OnRow onRow);
    pg_conn *conn_ = nullptr;
};

} // namespace velmoor::bench
