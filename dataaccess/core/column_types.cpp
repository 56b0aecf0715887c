#include "column_types.h"

#include "database_state.h"
#include "velmoor/dataaccess/database.h"
#include "velmoor/dataaccess/type_mapping.h"

#include <QRegularExpression>

namespace velmoor::da::detail {

namespace {

int declaredLength(const QString &declared) {
    if (!declared.contains(u'(')) // most types; spares the expression at every open
        return 0;
    static const QRegularExpression length(QStringLiteral(R"(\(\s*(\d+))"));
    const auto m = length.match(declared);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace

std::vector<ColumnType> sqliteColumns(sqlite3_stmt *stmt) {
    std::vector<ColumnType> out;
    const int n = sqlite3_column_count(stmt);
    sqlite3 *db = sqlite3_db_handle(stmt);
    for (int i = 0; i < n; ++i) {
        const char *decl = sqlite3_column_decltype(stmt, i);
        const QString declared = QString::fromUtf8(decl ? decl : "");
        int autoinc = 0;
        const char *table = sqlite3_column_table_name(stmt, i);
        const char *origin = sqlite3_column_origin_name(stmt, i);
        // Only an INTEGER PRIMARY KEY can be AUTOINCREMENT: ask for no other.
        if (table && origin && declared.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
            sqlite3_table_column_metadata(db, sqlite3_column_database_name(stmt, i), table, origin,
                                          nullptr, nullptr, nullptr, nullptr, &autoinc);
        out.push_back({sqliteFieldType(declared, autoinc != 0), declaredLength(declared)});
    }
    return out;
}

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
        c.size = (type == 1042 || type == 1043) && mod > 4 ? mod - 4 : 0;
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
    for (const QVariantList &record : serial) {
        const unsigned table = record.value(0).toUInt();
        const int column = record.value(1).toInt();
        for (auto &c : columns)
            if (c.sourceTable == table && c.sourceColumn == column)
                c.type = ftAutoInc;
    }
}

void typeFromValues(std::vector<ColumnType> &columns, const Row *first) {
    if (!first)
        return;
    for (size_t i = 0; i < columns.size() && int(i) < first->columnCount(); ++i) {
        if (columns[i].type != ftUnknown)
            continue;
        switch (first->value(int(i)).typeId()) {
        case QMetaType::LongLong:
            columns[i].type = ftInteger;
            break;
        case QMetaType::Bool:
            columns[i].type = ftBoolean;
            break;
        case QMetaType::Double:
            columns[i].type = ftFloat;
            break;
        case QMetaType::QString:
            columns[i].type = ftString;
            break;
        case QMetaType::QByteArray:
            columns[i].type = ftBlob;
            break;
        default:
            break;
        }
    }
}

} // namespace velmoor::da::detail
