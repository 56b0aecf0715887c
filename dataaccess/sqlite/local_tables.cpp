#include "local_tables.h"

#include "core/database_state.h"
#include "local/dbase_vtab.h"
#include "local/local_index_build.h"
#include "local/paradox_vtab.h"
#include "sqlite_native.h"
#include "velmoor/dataaccess/database.h"
#include "velmoor/dataaccess/error.h"
#include "velmoor/dataaccess/long_call.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace velmoor::da::detail {

namespace {

bool isDbase(const QString &path) {
    return path.endsWith(QStringLiteral(".dbf"), Qt::CaseInsensitive);
}

bool isParadox(const QString &path) {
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

int registerLocalModules(sqlite3 *handle) {
    // A column's index is read on a connection of its own, watched as this
    // one is.
    setIndexConnectionWatch(&watchSqlite);
    const int rc = registerDbaseModule(handle);
    return rc == SQLITE_OK ? registerParadoxModule(handle) : rc;
}

int prepareLocalConnection(sqlite3 *handle, const QStringList &tables, const QString &folder,
                           QString &error) {
    int rc = registerLocalModules(handle);
    if (rc != SQLITE_OK) {
        error = QString::fromUtf8(sqlite3_errstr(rc));
        return rc;
    }
    for (const QString &table : tables) {
        const QString path = folder.isEmpty() ? table : QDir(folder).filePath(table);
        if ((rc = exec(handle, tableStatement(quoted(table), path), error)) != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

QString attachFolderTables(sqlite3 *handle, const QString &folder, QStringList &names,
                           QString &leftOut) {
    const QDir dir(folder);
    if (!dir.exists())
        return QStringLiteral("Folder %1 does not exist")
            .arg(QDir::toNativeSeparators(dir.absolutePath()));
    names.clear();
    leftOut.clear();
    // One damaged file must not cost the user the rest of the folder; the
    // files left out are named rather than dropped unnoticed.
    QStringList reasons;
    const QStringList files = dir.entryList(QDir::Files | QDir::Readable, QDir::Name);
    for (const QString &name : files) {
        // A folder of thousands of tables takes a while: a long call around
        // the connect keeps the window painting and can stop it here.
        if (LongCall *call = LongCall::current()) {
            call->pump();
            if (call->cancelled())
                return QStringLiteral("Connecting to folder %1 was stopped")
                    .arg(QDir::toNativeSeparators(dir.absolutePath()));
        }
        const QString statement = tableStatement(quoted(name), dir.absoluteFilePath(name));
        if (statement.isEmpty())
            continue;
        QString error;
        if (exec(handle, statement, error) != SQLITE_OK) {
            reasons << error;
            continue;
        }
        names << name;
    }
    if (!reasons.isEmpty())
        leftOut = QStringLiteral("%1 of the tables in %2 cannot be read and are left out:\n%3")
                      .arg(reasons.size())
                      .arg(QDir::toNativeSeparators(dir.absolutePath()), reasons.join(u'\n'));
    return {};
}

void attachLocalTable(Database &db, const QString &name) {
    DatabaseState &state = stateOf(db);
    // A folder alias names its tables by file name; a table opened by path
    // is named by its path.
    const QString &folder = state.localFolder;
    if (!folder.isEmpty() && (name.contains(u'/') || tableStatement({}, name).isEmpty()))
        return; // not one of the folder's files: SQLite reports it as any table
    const QString path = folder.isEmpty() ? name : QDir(folder).filePath(name);
    if (tableStatement({}, path).isEmpty())
        throw Error(QStringLiteral("%1 is not a dBASE (.dbf) or Paradox (.db) table").arg(path));
    if (!QDir::isAbsolutePath(path))
        throw Error(QStringLiteral("A local table is opened by its full path: %1").arg(path));
    sqlite3 *handle = sqliteConnection(db.connection());
    if (!handle)
        throw Error(QStringLiteral("The local database is not connected"));
    // The table is made again at each open, so that a file whose fields
    // changed since shows its new ones. While another data set still reads
    // it, SQLite keeps it (the drop fails) and reading checks the fields.
    QString error;
    exec(handle, QStringLiteral("DROP TABLE IF EXISTS ") + quoted(name), error);
    error.clear();
    if (exec(handle, tableStatement(QStringLiteral("IF NOT EXISTS ") + quoted(name), path),
             error) != SQLITE_OK) {
        state.localTables.removeAll(name);
        throw Error(error);
    }
    if (!state.localTables.contains(name))
        state.localTables << name;
}

} // namespace velmoor::da::detail
