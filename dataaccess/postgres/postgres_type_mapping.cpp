// PostgreSQL's type names as field types (the table in type_mapping.h).
#include "velmoor/dataaccess/type_mapping.h"

namespace velmoor::da {

namespace {

// A lower-case type name and the field type it maps to.
struct Rule {
    const char *name;
    FieldType type;
};

constexpr Rule kPostgresNames[] = {
    {"int2", ftSmallint},
    {"int4", ftInteger},
    {"int8", ftLargeint},
    {"bool", ftBoolean},
    {"float4", ftFloat},
    {"float8", ftFloat},
    {"numeric", ftBCD},
    {"money", ftCurrency},
    {"date", ftDate},
    {"time", ftTime},
    {"timetz", ftTime},
    {"timestamp", ftDateTime},
    {"timestamptz", ftDateTime},
    {"bpchar", ftFixedChar},
    {"char", ftFixedChar},
    {"varchar", ftString},
    {"name", ftString},
    {"text", ftMemo},
    {"bytea", ftBlob},
    {"json", ftMemo},
    {"jsonb", ftMemo},
    {"xml", ftMemo},
    {"oid", ftInteger},
};

} // namespace

FieldType postgresFieldType(const QString &typeName, bool serial) {
    // Trimmed and lower-cased, so " INT4 " matches, while a name with a modifier such as
    // "varchar(10)" matches nothing and ends as ftUnknown.
    const QString t = typeName.trimmed().toLower();
    // Serial marking wins only for the three integer types: int4 gives ftAutoInc, while a serial
    // oid still goes through the table to ftInteger.
    if (serial &&
        (t == QStringLiteral("int2") || t == QStringLiteral("int4") || t == QStringLiteral("int8")))
        return ftAutoInc;
    // The first exact match in table order decides.
    for (const auto &r : kPostgresNames)
        if (t == QLatin1String(r.name))
            return r.type;
    return ftUnknown;
}
} // namespace velmoor::da
