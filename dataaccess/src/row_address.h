#pragma once

#include <QString>

namespace velmoor::da {
class Database;
}

namespace velmoor::da::detail {

// The column that addresses a stored record when a table has no key of
// its own to post by: SQLite's rowid, PostgreSQL's ctid.
QString rowAddressColumn(const Database &db);
// Whether the relation named (as SQL text, quoted or not) has that column:
// SQLite tables except WITHOUT ROWID ones; PostgreSQL tables. Views have none.
bool hasRowAddress(Database &db, const QString &relation);

} // namespace velmoor::da::detail
