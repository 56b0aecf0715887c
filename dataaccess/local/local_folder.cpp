/*
 * Makes SQLite virtual tables over the dBASE and Paradox files of a folder, and readies other
 * connections with the local modules. makeFolderTables walks the folder's readable files in name
 * order, asks localFileTableStatement for each file's statement by its extension and runs it
 * through execLocal. A file whose statement fails is noted and skipped, so the rest of the folder
 * still connects. attachFolderTables makes the tables unqualified, while replaceFolderTables first
 * drops tables of the same names in the given schema. A process-wide function pointer, set by
 * setFolderConnectWatch, is asked before each file and can end the walk early.
 */
#include "local_folder.h"

#include "dbase_vtab.h"
#include "paradox_vtab.h"

#include <QDir>

#include <atomic>

namespace velmoor::da::detail {

namespace {

// Atomic, so that setting it while a connect runs is not a data race; null means the walk never
// stops early.
std::atomic<bool (*)()> folderConnectWatch{nullptr};

bool isDbase(const QString &path) {
    return path.endsWith(QStringLiteral(".dbf"), Qt::CaseInsensitive);
}

bool isParadox(const QString &path) {
    return path.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive);
}

QString makeFolderTables(sqlite3 *handle, const QString &schema, const QString &folder,
                         QStringList &names, QString &leftOut) {
    const QDir dir(folder);
    if (!dir.exists())
        return QStringLiteral("Folder %1 does not exist")
            .arg(QDir::toNativeSeparators(dir.absolutePath()));
    names.clear();
    leftOut.clear();
    // With an empty schema the table name stays unqualified; with "temp" a file books.dbf becomes
    // "temp"."books.dbf".
    const QString prefix = schema.isEmpty() ? QString() : quotedIdentifier(schema) + u'.';
    // One damaged file must not cost the user the rest of the folder; the
    // files left out are named rather than dropped unnoticed.
    QStringList reasons;
    // Files that cannot be read are dropped here by the filter, so they appear in neither names
    // nor leftOut.
    const QStringList files = dir.entryList(QDir::Files | QDir::Readable, QDir::Name);
    for (const QString &name : files) {
        // A folder of thousands of tables takes a while: the layer's watch
        // keeps its window painting and can stop the connect here.
        if (auto stopRequested = folderConnectWatch.load(); stopRequested && stopRequested())
            return QStringLiteral("Connecting to folder %1 was stopped")
                .arg(QDir::toNativeSeparators(dir.absolutePath()));
        const QString table = prefix + quotedIdentifier(name);
        const QString statement = localFileTableStatement(table, dir.absoluteFilePath(name));
        // A file of any other extension gets an empty statement and is skipped without being
        // counted or reported.
        if (statement.isEmpty())
            continue;
        QString error;
        // Only a schema-qualified call drops the table first, which lets a second call replace the
        // tables of the first; the drop's error is discarded.
        if (!schema.isEmpty())
            execLocal(handle, QStringLiteral("DROP TABLE IF EXISTS ") + table, error);
        // Cleared so that a failed create records only its own message, not the drop's.
        error.clear();
        if (execLocal(handle, statement, error) != SQLITE_OK) {
            reasons << error;
            continue;
        }
        names << name;
    }
    // For example, two failing files out of ten give "2 of the tables in /data/shop cannot be read
    // and are left out:", followed by each reason on its own line.
    if (!reasons.isEmpty())
        leftOut = QStringLiteral("%1 of the tables in %2 cannot be read and are left out:\n%3")
                      .arg(reasons.size())
                      .arg(QDir::toNativeSeparators(dir.absolutePath()), reasons.join(u'\n'));
    // An empty result means the walk finished; files that were left out are reported only through
    // leftOut.
    return {};
}

} // namespace

QString localFileTableStatement(const QString &quotedName, const QString &path) {
    if (isDbase(path))
        return dbaseTableStatement(quotedName, path);
    if (isParadox(path))
        return paradoxTableStatement(quotedName, path);
    return {};
}

QString quotedIdentifier(const QString &name) {
    QString inner = name;
    // Embedded quotes are doubled, so a"b becomes "a""b".
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

int execLocal(sqlite3 *handle, const QString &sql, QString &error) {
    char *message = nullptr;
    const int rc = sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK)
        error = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_free(message);
    return rc;
}

void setFolderConnectWatch(bool (*stopRequested)()) {
    folderConnectWatch = stopRequested;
}

int registerLocalModules(sqlite3 *handle, ModuleUse use) {
    const int rc = registerDbaseModule(handle, use);
    // Paradox is registered only when dBASE succeeded, and the first failing code is returned.
    return rc == SQLITE_OK ? registerParadoxModule(handle, use) : rc;
}

int prepareLocalConnection(sqlite3 *handle, const QStringList &tables, const QString &folder,
                           QString &error) {
    int rc = registerLocalModules(handle);
    if (rc != SQLITE_OK) {
        error = QString::fromUtf8(sqlite3_errstr(rc));
        return rc;
    }
    for (const QString &table : tables) {
        // Relative names resolve against folder; with no folder each entry is used as the path
        // itself, and it also names the table.
        const QString path = folder.isEmpty() ? table : QDir(folder).filePath(table);
        rc = execLocal(handle, localFileTableStatement(quotedIdentifier(table), path), error);
        // Stops at the first failure, and the tables made before it stay on the connection.
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

QString attachFolderTables(sqlite3 *handle, const QString &folder, QStringList &names,
                           QString &leftOut) {
    return makeFolderTables(handle, {}, folder, names, leftOut);
}

QString replaceFolderTables(sqlite3 *handle, const QString &schema, const QString &folder,
                            QStringList &names, QString &leftOut) {
    return makeFolderTables(handle, schema, folder, names, leftOut);
}

} // namespace velmoor::da::detail
