// SQLite's declared types as field types (the table in type_mapping.h).
#include "velmoor/dataaccess/type_mapping.h"

#include <QRegularExpression>

namespace velmoor::da {

namespace {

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
    if (autoIncrement)
        return ftAutoInc;
    const QString t = declaredType.simplified().toUpper();
    if (t.isEmpty())
        return ftUnknown;
    static const QRegularExpression sized(QStringLiteral(R"(^([A-Z ]+?)\s*\(\s*\d+)"));
    // Most types have no length: the expression runs only where one may be.
    const auto m = t.contains(u'(') ? sized.match(t) : QRegularExpressionMatch();
    const bool hasLength = m.hasMatch();
    const QString base = hasLength ? m.captured(1).trimmed() : t;
    if (base == QStringLiteral("CHAR") || base == QStringLiteral("CHARACTER") ||
        base == QStringLiteral("NCHAR") || base == QStringLiteral("NATIVE CHARACTER"))
        return hasLength ? ftFixedChar : ftMemo;
    if (base == QStringLiteral("VARCHAR") || base == QStringLiteral("NVARCHAR") ||
        base == QStringLiteral("CHARACTER VARYING") || base == QStringLiteral("VARYING CHARACTER"))
        return hasLength ? ftString : ftMemo;
    for (const auto &r : kSqliteNames)
        if (base == QLatin1String(r.name))
            return r.type;
    return sqliteAffinity(base);
}
} // namespace velmoor::da
