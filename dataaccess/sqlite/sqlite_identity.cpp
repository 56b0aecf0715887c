#include "sqlite_native.h"

#include "core/database_state.h"
#include "velmoor/dataaccess/database.h"
#include "velmoor/dataaccess/error.h"

#include <QSqlQuery>

#include <optional>

namespace velmoor::da::detail {

namespace {

// The parts of a possibly qualified SQLite name ("schema"."table", a.b,
// [a], `a`), unquoted. Nothing when the text is not such a name.
std::optional<QStringList> sqliteNameParts(const QString &text) {
    QStringList parts;
    const QString s = text.trimmed();
    qsizetype i = 0;
    while (i < s.size()) {
        QString part;
        const QChar open = s.at(i);
        if (open == u'"' || open == u'`' || open == u'[') {
            const QChar close = open == u'[' ? QChar(u']') : open;
            for (++i;; ++i) {
                if (i >= s.size())
                    return std::nullopt;
                if (s.at(i) == close) {
                    // A doubled quote stands for one; brackets have no escape.
                    if (close != u']' && i + 1 < s.size() && s.at(i + 1) == close) {
                        part += close;
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                part += s.at(i);
            }
        } else {
            while (i < s.size() && s.at(i) != u'.' && !s.at(i).isSpace())
                part += s.at(i++);
        }
        if (part.isEmpty())
            return std::nullopt;
        parts << part;
        if (i == s.size())
            break;
        if (s.at(i) != u'.')
            return std::nullopt;
        ++i;
    }
    if (parts.isEmpty() || parts.size() > 2)
        return std::nullopt;
    return parts;
}

// The relation's column names, from its SELECT * cut to no rows. Compiling
// alone would answer from the schema this connection read last, which may
// predate another connection's changes; the step checks the schema's
// version first and compiles again when it moved, reading no record.
QStringList sqliteColumns(sqlite3 *handle, const QString &relation) {
    QStringList names;
    sqlite3_stmt *stmt = nullptr;
    const QByteArray sql =
        (QStringLiteral("SELECT * FROM ") + relation + QStringLiteral(" LIMIT 0")).toUtf8();
    // Not compiled: no such relation, which reading it reports in its turn.
    if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK ||
        !stmt)
        return names;
    // A locked or damaged file: an editable table must not turn read-only
    // without a word.
    if (sqlite3_step(stmt) != SQLITE_DONE) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(handle));
        sqlite3_finalize(stmt);
        throw Error(message);
    }
    for (int i = 0; i < sqlite3_column_count(stmt); ++i)
        names << QString::fromUtf8(sqlite3_column_name(stmt, i));
    sqlite3_finalize(stmt);
    return names;
}
} // namespace

RecordIdentity sqliteIdentity(Database &db, const QString &relation) {
    RecordIdentity id;
    sqlite3 *handle = sqliteConnection(db.connection());
    const std::optional<QStringList> parts = sqliteNameParts(relation);
    if (!handle || !parts)
        return id;
    const QByteArray schema = parts->size() == 2 ? parts->front().toUtf8() : QByteArray();
    const QByteArray table = parts->back().toUtf8();
    const QStringList columns = sqliteColumns(handle, relation);
    if (columns.isEmpty())
        return id; // no such relation: reading it reports that
    // The address is the first of its three names that no column shadows.
    QString address;
    for (const QString &name :
         {QStringLiteral("rowid"), QStringLiteral("_rowid_"), QStringLiteral("oid")})
        if (!columns.contains(name, Qt::CaseInsensitive)) {
            address = name;
            break;
        }
    // Asked by an unshadowed name, the metadata call answers for the address
    // itself; it refuses views and WITHOUT ROWID tables, which have none.
    if (!address.isEmpty() &&
        sqlite3_table_column_metadata(handle, schema.isEmpty() ? nullptr : schema.constData(),
                                      table.constData(), address.toUtf8().constData(), nullptr,
                                      nullptr, nullptr, nullptr, nullptr) == SQLITE_OK) {
        id.key = {address};
        for (const QString &c : columns)
            id.compareColumns << db.quoteIdentifier(c);
        return id;
    }
    // No usable address: the primary key (a view has none and stays read-only).
    const QStringList pk = firstColumn(runStatement(
        db,
        schema.isEmpty()
            ? QStringLiteral("SELECT name FROM pragma_table_info(?1) WHERE pk > 0 ORDER BY pk")
            : QStringLiteral("SELECT name FROM pragma_table_info(?1, ?2) WHERE pk > 0 ORDER BY pk"),
        schema.isEmpty() ? QVariantList{parts->back()}
                         : QVariantList{parts->back(), parts->front()},
        false));
    for (const QString &c : pk)
        id.key << db.quoteIdentifier(c);
    return id;
}
} // namespace velmoor::da::detail
