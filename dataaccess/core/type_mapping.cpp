/*
 * Translates a column's type, as each backend reports it, into the layer's FieldType: SQLite's
 * declared type text, PostgreSQL's type name and an ODBC SQL type code. Each path normalizes its
 * input and applies its auto-increment rule. It then searches its own rule table from the top, so
 * the first matching entry wins. Only SQLite falls back to affinity rules when no name matches;
 * PostgreSQL and ODBC answer ftUnknown.
 */
#include "velmoor/dataaccess/type_mapping.h"

#include <QRegularExpression>

#include <sql.h>
#include <sqlext.h>

namespace velmoor::da {

namespace {

// A base type name, compared exactly against input that is already upper-cased, and the field type
// it maps to.
struct Rule {
    const char *name;
    FieldType type;
};

// Exact base names (the declared type without its length).
constexpr Rule kSqliteNames[] = {
    {"BOOLEAN", ftBoolean},
    {"BOOL", ftBoolean},
    {"TINYINT", ftSmallint},
    {"SMALLINT", ftSmallint},
    {"INT2", ftSmallint},
    {"INT", ftInteger},
    {"INTEGER", ftInteger},
    {"MEDIUMINT", ftInteger},
    {"INT4", ftInteger},
    {"BIGINT", ftLargeint},
    {"INT8", ftLargeint},
    {"UNSIGNED BIG INT", ftLargeint},
    {"REAL", ftFloat},
    {"FLOAT", ftFloat},
    {"DOUBLE", ftFloat},
    {"DOUBLE PRECISION", ftFloat},
    {"NUMERIC", ftBCD},
    {"DECIMAL", ftBCD},
    {"MONEY", ftCurrency},
    {"CURRENCY", ftCurrency},
    {"DATE", ftDate},
    {"TIME", ftTime},
    {"DATETIME", ftDateTime},
    {"TIMESTAMP", ftDateTime},
    {"TEXT", ftMemo},
    {"CLOB", ftMemo},
    {"BLOB", ftBlob},
    {"BINARY", ftBlob},
    {"VARBINARY", ftBlob},
    {"BYTEA", ftBlob},
    // The types local Paradox tables declare for their own field types.
    {"AUTOINC", ftAutoInc},
    {"GRAPHIC", ftGraphic},
    {"FMTMEMO", ftFmtMemo},
    {"OLE", ftParadoxOle},
    {"BYTES", ftBytes},
};

// Keyed by lowercase type names, which is why the lookup lowercases its input first.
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

struct OdbcRule {
    int sqlType;
    FieldType type;
};

// Matched on the exact SQL type code; a code not listed answers ftUnknown.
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

// The order of the checks decides overlaps: "FLOATING POINT" contains INT and so gives ftInteger,
// not ftFloat. A name with no match, such as "GEOMETRY", ends at ftBCD.
FieldType sqliteAffinity(const QString &t) {
    // SQLite's own rules for a type it does not know, in its order.
    if (t.contains(QStringLiteral("INT")))
        return ftInteger;
    if (t.contains(QStringLiteral("CHAR")) || t.contains(QStringLiteral("CLOB")) ||
        t.contains(QStringLiteral("TEXT")))
        return ftMemo;
    if (t.contains(QStringLiteral("BLOB")))
        return ftBlob;
    if (t.contains(QStringLiteral("REAL")) || t.contains(QStringLiteral("FLOA")) ||
        t.contains(QStringLiteral("DOUB")))
        return ftFloat;
    return ftBCD;
}

} // namespace

FieldType sqliteFieldType(const QString &declaredType, bool autoIncrement) {
    // An auto-increment column is ftAutoInc whatever its declared type says.
    if (autoIncrement)
        return ftAutoInc;
    // simplified() collapses runs of whitespace, so "DOUBLE   PRECISION" matches the table's
    // single-spaced name; upper-casing makes every comparison below case-insensitive.
    const QString t = declaredType.simplified().toUpper();
    if (t.isEmpty())
        return ftUnknown;
    // Captures the words before the first "(digits": for "DECIMAL(10,2)" group 1 is "DECIMAL".
    // Text such as "FOO()" has no digit after the parenthesis, so it does not match.
    static const QRegularExpression sized(QStringLiteral(R"(^([A-Z ]+?)\s*\(\s*\d+)"));
    // Most types have no length: the expression runs only where one may be.
    const auto m = t.contains(u'(') ? sized.match(t) : QRegularExpressionMatch();
    const bool hasLength = m.hasMatch();
    // Without a length the whole normalized text is the base, parentheses included, and it usually
    // ends in the affinity rules.
    const QString base = hasLength ? m.captured(1).trimmed() : t;
    // Only a length makes a fixed-width field: CHAR(10) gives ftFixedChar, while a bare CHAR gives
    // ftMemo.
    if (base == QStringLiteral("CHAR") || base == QStringLiteral("CHARACTER") ||
        base == QStringLiteral("NCHAR") || base == QStringLiteral("NATIVE CHARACTER"))
        return hasLength ? ftFixedChar : ftMemo;
    // The same rule for varying types: VARCHAR(40) gives ftString, while a bare VARCHAR gives
    // ftMemo.
    if (base == QStringLiteral("VARCHAR") || base == QStringLiteral("NVARCHAR") ||
        base == QStringLiteral("CHARACTER VARYING") || base == QStringLiteral("VARYING CHARACTER"))
        return hasLength ? ftString : ftMemo;
    // The length has already been dropped, so DECIMAL(10,2) matches DECIMAL and gives ftBCD.
    for (const auto &r : kSqliteNames)
        if (base == QLatin1String(r.name))
            return r.type;
    // An unlisted name such as "UNSIGNED INTEGER" contains INT and gives ftInteger.
    return sqliteAffinity(base);
}

FieldType postgresFieldType(const QString &typeName, bool serial) {
    const QString t = typeName.trimmed().toLower();
    // The serial flag counts only for the three integer names; on any other type it is ignored and
    // the table decides.
    if (serial &&
        (t == QStringLiteral("int2") || t == QStringLiteral("int4") || t == QStringLiteral("int8")))
        return ftAutoInc;
    for (const auto &r : kPostgresNames)
        if (t == QLatin1String(r.name))
            return r.type;
    // A name not in the table, such as an array type's name, answers ftUnknown.
    return ftUnknown;
}

FieldType odbcFieldType(int sqlType, bool autoIncrement) {
    for (const auto &r : kOdbcTypes) {
        if (r.sqlType != sqlType)
            continue;
        // Only a whole number can count itself; a driver may call other
        // columns (a GUID with a default, say) auto-unique too.
        const bool integer = r.type == ftSmallint || r.type == ftInteger || r.type == ftLargeint;
        // With autoIncrement, SQL_INTEGER gives ftAutoInc, but SQL_GUID stays ftFixedChar.
        return autoIncrement && integer ? ftAutoInc : r.type;
    }
    return ftUnknown;
}

} // namespace velmoor::da
