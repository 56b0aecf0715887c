/*
 * Maps an alias's TYPE text to a DatabaseKind; any text it does not recognise, empty included,
 * gives Unknown.
 */
#include "velmoor/dataaccess/database_kind.h"

namespace velmoor::da {

DatabaseKind databaseKindFromText(const QString &text) {
    // Spaces and case are ignored, so " sqlite " gives SQLite.
    const QString t = text.trimmed().toUpper();
    if (t == QStringLiteral("SQLITE"))
        return DatabaseKind::SQLite;
    if (t == QStringLiteral("POSTGRESQL"))
        return DatabaseKind::PostgreSQL;
    if (t == QStringLiteral("STANDARD"))
        return DatabaseKind::Standard;
    if (t == QStringLiteral("ODBC"))
        return DatabaseKind::ODBC;
    return DatabaseKind::Unknown;
}

} // namespace velmoor::da
