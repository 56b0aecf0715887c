/*
 * Turns a PostgreSQL result's column descriptions into ColumnType records, then marks integer
 * columns fed by an identity or a nextval default as ftAutoInc. postgresColumns maps each field's
 * type oid to a name and then to a field type, takes a length from bpchar and varchar modifiers,
 * and keeps the source table oid and column number. markSerialColumns depends on those two
 * numbers, so it must get postgresColumns' output. It sends one catalog query for all candidate
 * columns.
 */
#include "postgres_native.h"

#include "core/database_state.h"
#include "velmoor/dataaccess/database.h"
#include "velmoor/dataaccess/type_mapping.h"

namespace velmoor::da::detail {

namespace {

// Built-in type oids are fixed by PostgreSQL; anything else maps to ftUnknown.
QString postgresTypeName(Oid oid) {
    switch (oid) {
    case 16:
        return QStringLiteral("bool");
    case 17:
        return QStringLiteral("bytea");
    case 18:
        return QStringLiteral("char");
    case 19:
        return QStringLiteral("name");
    case 20:
        return QStringLiteral("int8");
    case 21:
        return QStringLiteral("int2");
    case 23:
        return QStringLiteral("int4");
    case 25:
        return QStringLiteral("text");
    case 26:
        return QStringLiteral("oid");
    case 114:
        return QStringLiteral("json");
    case 142:
        return QStringLiteral("xml");
    case 700:
        return QStringLiteral("float4");
    case 701:
        return QStringLiteral("float8");
    case 790:
        return QStringLiteral("money");
    case 1042:
        return QStringLiteral("bpchar");
    case 1043:
        return QStringLiteral("varchar");
    case 1082:
        return QStringLiteral("date");
    case 1083:
        return QStringLiteral("time");
    case 1114:
        return QStringLiteral("timestamp");
    case 1184:
        return QStringLiteral("timestamptz");
    case 1266:
        return QStringLiteral("timetz");
    case 1700:
        return QStringLiteral("numeric");
    case 3802:
        return QStringLiteral("jsonb");
    default:
        return {};
    }
}

} // namespace

std::vector<ColumnType> postgresColumns(const PGresult *result) {
    std::vector<ColumnType> out;
    const int n = PQnfields(result);
    for (int i = 0; i < n; ++i) {
        const Oid type = PQftype(result, i);
        const int mod = PQfmod(result, i);
        ColumnType c;
        c.type = postgresFieldType(postgresTypeName(type));
        // The modifier of bpchar and varchar counts a 4-byte header: varchar(20) gives mod 24 and
        // size 20. A modifier of -1 (no declared length) gives size 0.
        c.size = (type == 1042 || type == 1043) && mod > 4 ? mod - 4 : 0;
        // libpq gives 0 here for a column that is not a plain table column, such as an expression;
        // markSerialColumns skips those.
        c.sourceTable = PQftable(result, i);
        c.sourceColumn = PQftablecol(result, i);
        out.push_back(c);
    }
    return out;
}

void markSerialColumns(Database &db, std::vector<ColumnType> &columns) {
    QStringList pairs;
    for (const auto &c : columns)
        if (c.sourceTable && (c.type == ftSmallint || c.type == ftInteger || c.type == ftLargeint))
            pairs << QStringLiteral("(%1, %2)").arg(c.sourceTable).arg(c.sourceColumn);
    // With no integer column read from a table there is nothing to ask, and no query is sent.
    if (pairs.isEmpty())
        return;
    // The pairs are numbers from the driver, never user text. The default's
    // text is read with the table opened, so the lookup waits for another
    // session's lock on it.
    const QList<QVariantList> serial = lookupRows(
        db,
        QStringLiteral("SELECT a.attrelid, a.attnum FROM pg_attribute a "
                       "LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
                       "WHERE (a.attrelid, a.attnum) IN (") +
            pairs.join(QStringLiteral(", ")) +
            QStringLiteral(
                ") AND (a.attidentity <> '' OR pg_get_expr(d.adbin, d.adrelid) LIKE 'nextval(%')"),
        {});
    // Each row names a table and column number whose default or identity counts up. Every column
    // matching both numbers is marked, so the same table column selected twice is marked twice.
    for (const QVariantList &record : serial) {
        const unsigned table = record.value(0).toUInt();
        const int column = record.value(1).toInt();
        for (auto &c : columns)
            if (c.sourceTable == table && c.sourceColumn == column)
                c.type = ftAutoInc;
    }
}
} // namespace velmoor::da::detail
