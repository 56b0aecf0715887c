#pragma once

#include "row_chunk.h"
#include "velmoor/dataaccess/database_kind.h"
#include "velmoor/dataaccess/field_type.h"

#include <vector>

namespace velmoor::da {
class Database;
}

namespace velmoor::da::detail {

struct ColumnType {
    FieldType type = ftUnknown;
    int size = 0;
    // Where the engine can tell: the column's table (an oid) and its place
    // in it, 0 for expressions.
    unsigned sourceTable = 0;
    int sourceColumn = 0;
};

// Columns without a declared type (expressions) take the type of their first value.
void typeFromValues(std::vector<ColumnType> &columns, const Row *first);

} // namespace velmoor::da::detail
