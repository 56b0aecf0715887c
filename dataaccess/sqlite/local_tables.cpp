#include "local_tables.h"

#include "core/database_state.h"
#include "local/local_folder.h"
#include "local/local_index_build.h"
#include "sqlite_native.h"
#include "velmoor/dataaccess/database.h"
#include "velmoor/dataaccess/error.h"
#include "velmoor/dataaccess/long_call.h"

#include <QDir>

namespace velmoor::da::detail {

namespace {

// Between two files of a folder's connect: the open long call's pump, and
// whether it was stopped.
bool folderConnectStopped() {
    LongCall *call = LongCall::current();
    if (!call)
        return false;
    call->pump();
    return call->cancelled();
}

} // namespace

void watchLocalTables() {
    setIndexConnectionWatch(&watchSqlite);
    setFolderConnectWatch(&folderConnectStopped);
}

void attachLocalTable(Database &db, const QString &name) {
    DatabaseState &state = stateOf(db);
    // A folder alias names its tables by file name; a table opened by path
    // is named by its path.
    const QString &folder = state.localFolder;
    if (!folder.isEmpty() && (name.contains(u'/') || localFileTableStatement({}, name).isEmpty()))
        return; // not one of the folder's files: SQLite reports it as any table
    const QString path = folder.isEmpty() ? name : QDir(folder).filePath(name);
    if (localFileTableStatement({}, path).isEmpty())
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
    execLocal(handle, QStringLiteral("DROP TABLE IF EXISTS ") + quotedIdentifier(name), error);
    error.clear();
    if (execLocal(handle,
                  localFileTableStatement(QStringLiteral("IF NOT EXISTS ") + quotedIdentifier(name),
                                          path),
                  error) != SQLITE_OK) {
        state.localTables.removeAll(name);
        throw Error(error);
    }
    if (!state.localTables.contains(name))
        state.localTables << name;
}

} // namespace velmoor::da::detail
