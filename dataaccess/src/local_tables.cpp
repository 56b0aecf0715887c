/*
 * Makes dBASE and Paradox files readable as SQLite virtual tables, each named by its quoted full
 * path. prepareLocalConnection registers both modules and then creates a table for every listed
 * path. attachLocalTable checks one path, creates its table again on the connection behind a
 * Database, and records the path in that database's localTables. emptiedLocalTable picks the table
 * name out of a bare DELETE FROM statement.
 */
#include "local_tables.h"

#include "database_state.h"
#include "dbase_vtab.h"
#include "driver_handles.h"
#include "paradox_vtab.h"
#include "velmoor/dataaccess/database.h"
#include "velmoor/dataaccess/error.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace velmoor::da::detail {

namespace {

bool isDbase(const QString &path) {
    return path.endsWith(QStringLiteral(".dbf"), Qt::CaseInsensitive);
}

bool isParadox(const QString &path) {
    // A ".dbf" path does not end in ".db", so no path is taken for both kinds.
    return path.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive);
}

// The statement that makes `quotedName` a table over the file at `path`,
// by its extension; empty for a file of no kind we read.
QString tableStatement(const QString &quotedName, const QString &path) {
    if (isDbase(path))
        return dbaseTableStatement(quotedName, path);
    if (isParadox(path))
        return paradoxTableStatement(quotedName, path);
    return {};
}

QString quoted(const QString &name) {
    QString inner = name;
    // Doubling inner quotes keeps the name one identifier: a"b becomes "a""b".
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

int exec(sqlite3 *handle, const QString &sql, QString &error) {
    char *message = nullptr;
    const int rc = sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK)
        error = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_free(message);
    return rc;
}

} // namespace

QString emptiedLocalTable(const QString &sql) {
    static const QRegularExpression statement(
        QStringLiteral(R"re(^\s*DELETE\s+FROM\s+(?:"((?:[^"]|"")+)"|([^"\s].*?))\s*;?\s*$)re"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = statement.match(sql);
    if (!m.hasMatch())
        return {};
    // Group 1 is a quoted name with its doubled quotes undone, so DELETE FROM "a""b"; gives a"b.
    // Group 2 is a bare name, so DELETE FROM t1 gives t1.
    return m.hasCaptured(1) ? m.captured(1).replace(QStringLiteral("\"\""), QStringLiteral("\""))
                            : m.captured(2);
}

int registerLocalModules(sqlite3 *handle) {
    const int rc = registerDbaseModule(handle);
    // Paradox is registered only after dBASE succeeds, and the first failing code is returned.
    return rc == SQLITE_OK ? registerParadoxModule(handle) : rc;
}

int prepareLocalConnection(sqlite3 *handle, const QStringList &paths, QString &error) {
    int rc = registerLocalModules(handle);
    if (rc != SQLITE_OK) {
        error = QString::fromUtf8(sqlite3_errstr(rc));
        return rc;
    }
    // Stops at the first file that fails, leaving its message in error; tables already made stay.
    for (const QString &path : paths)
        if ((rc = exec(handle, tableStatement(quoted(path), path), error)) != SQLITE_OK)
            return rc;
    return SQLITE_OK;
}

void attachLocalTable(Database &db, const QString &path) {
    if (!isDbase(path) && !isParadox(path))
        throw Error(QStringLiteral("%1 is not a dBASE (.dbf) or Paradox (.db) table").arg(path));
    if (!QDir::isAbsolutePath(path))
        throw Error(QStringLiteral("A local table is opened by its full path: %1").arg(path));
    sqlite3 *handle = sqliteConnection(db.connection());
    if (!handle)
        throw Error(QStringLiteral("The local database is not connected"));
    DatabaseState &state = stateOf(db);
    // The table is made again at each open, so that a file whose fields
    // changed since shows its new ones. While another data set still reads
    // it, SQLite keeps it (the drop fails) and reading checks the fields.
    QString error;
    exec(handle, QStringLiteral("DROP TABLE IF EXISTS ") + quoted(path), error);
    // The drop's failure is ignored, and its message is cleared so that it is not reported.
    error.clear();
    // IF NOT EXISTS keeps the old table when the drop failed because it is still being read.
    if (exec(handle, tableStatement(QStringLiteral("IF NOT EXISTS ") + quoted(path), path),
             error) != SQLITE_OK) {
        state.localTables.removeAll(path);
        throw Error(error);
    }
    // Keeps each path in the list only once.
    if (!state.localTables.contains(path))
        state.localTables << path;
}

} // namespace velmoor::da::detail
