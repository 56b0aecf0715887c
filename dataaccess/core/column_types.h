#pragma once

#include "row_chunk.h"
#include "velmoor/dataaccess/database_kind.h"
#include "velmoor/dataaccess/field_type.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <vector>

namespace velmoor::da {
class Database;
}

namespace velmoor::da::detail {

struct ColumnType {
    FieldType type = ftUnknown;
    int size = 0;
    unsigned sourceTable = 0; // PostgreSQL: oid of the column's table, 0 for expressions
    int sourceColumn = 0;     // PostgreSQL: its attribute number
};

// Field types of a statement's columns, from the driver's own description
// (SQLite: declared types; PostgreSQL: type oids).
std::vector<ColumnType> sqliteColumns(sqlite3_stmt *stmt);
std::vector<ColumnType> postgresColumns(const PGresult *result);
// PostgreSQL: integer columns filled by a sequence or an identity become ftAutoInc.
void markSerialColumns(Database &db, std::vector<ColumnType> &columns);
// Columns without a declared type (expressions) take the type of their first value.
void typeFromValues(std::vector<ColumnType> &columns, const Row *first);

} // namespace velmoor::da::detail
