// ODBC's SQL types as field types (the table in type_mapping.h).
#include "velmoor/dataaccess/type_mapping.h"

#include "odbc_api.h"

namespace velmoor::da {

namespace {

struct OdbcRule {
    int sqlType;
    FieldType type;
};

constexpr OdbcRule kOdbcTypes[] = {
    {SQL_CHAR, ftFixedChar},
    {SQL_WCHAR, ftFixedChar},
    {SQL_VARCHAR, ftString},
    {SQL_WVARCHAR, ftString},
    {SQL_LONGVARCHAR, ftMemo},
    {SQL_WLONGVARCHAR, ftMemo},
    {SQL_TINYINT, ftSmallint},
    {SQL_SMALLINT, ftSmallint},
    {SQL_INTEGER, ftInteger},
    {SQL_BIGINT, ftLargeint},
    {SQL_DECIMAL, ftBCD},
    {SQL_NUMERIC, ftBCD},
    {SQL_REAL, ftFloat},
    {SQL_FLOAT, ftFloat},
    {SQL_DOUBLE, ftFloat},
    {SQL_BIT, ftBoolean},
    {SQL_TYPE_DATE, ftDate},
    {SQL_TYPE_TIME, ftTime},
    {SQL_TYPE_TIMESTAMP, ftDateTime},
    {SQL_DATE, ftDate},
    {SQL_TIME, ftTime},
    {SQL_TIMESTAMP, ftDateTime},
    {SQL_BINARY, ftBytes},
    {SQL_VARBINARY, ftVarBytes},
    {SQL_LONGVARBINARY, ftBlob},
    {SQL_GUID, ftFixedChar},
};

} // namespace

FieldType odbcFieldType(int sqlType, bool autoIncrement) {
    for (const auto &r : kOdbcTypes) {
        if (r.sqlType != sqlType)
            continue;
        // Only a whole number can count itself; a driver may call other
        // columns (a GUID with a default, say) auto-unique too.
        const bool integer = r.type == ftSmallint || r.type == ftInteger || r.type == ftLargeint;
        return autoIncrement && integer ? ftAutoInc : r.type;
    }
    return ftUnknown;
}
} // namespace velmoor::da
