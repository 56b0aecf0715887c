/*
 * Maps each result column of a prepared SQLite statement to a field type and a declared length.
 * The type comes from the declared type text, and AUTOINCREMENT is asked of the table only for an
 * INTEGER column that traces back to a table column.
 */
#include "sqlite_native.h"

#include "velmoor/dataaccess/type_mapping.h"

#include <QRegularExpression>

namespace velmoor::da::detail {

namespace {

int declaredLength(const QString &declared) {
    if (!declared.contains(u'(')) // most types; spares the expression at every open
        return 0;
    // The first number after the parenthesis is the length: "VARCHAR(40)" gives 40, "DECIMAL(
    // 10,2)" gives 10, and "CHAR()" gives 0.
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
        // An expression column has no declared type (null here), so it is read as empty text,
        // which gives length 0.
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
} // namespace velmoor::da::detail
