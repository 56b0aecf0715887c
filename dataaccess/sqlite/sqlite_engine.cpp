// SQLite behind core's Engine: a database file through Qt's QSQLITE driver
// and SQLite's own calls on its handle, and a folder of dBASE and Paradox
// files as an in-memory database over the local table modules.
#include "sqlite_engine.h"

#include "core/database_state.h"
#include "core/name_order.h"
#include "core/row_source.h"
#include "local/local_code_pages.h"
#include "local/local_folder.h"
#include "local_tables.h"
#include "sqlite_native.h"
#include "velmoor/dataaccess/database.h"
#include "velmoor/dataaccess/error.h"

#include <QSqlError>
#include <QSqlQuery>

namespace velmoor::da::detail {

namespace {

// The count's connection: the same file opened read-only, so that a count
// can never create or change it; or, for local tables, an in-memory
// database that makes the same tables over the same files (read-only there).
class SqliteCount : public CountConnection {
public:
    explicit SqliteCount(sqlite3 *handle) : handle_(handle) {}
    ~SqliteCount() override { sqlite3_close(handle_); }
    std::unique_ptr<RowSource> open(const QString &sql, const QVariantList &values) override {
        return openSqliteRows(handle_, sql, values);
    }
    void cancel() override { sqlite3_interrupt(handle_); }

private:
    sqlite3 *handle_;
};

class SqliteCountOpener : public CountOpener {
public:
    SqliteCountOpener(QByteArray file, bool local, QStringList tables, QString folder)
        : file_(std::move(file)), local_(local), tables_(std::move(tables)),
          folder_(std::move(folder)) {}
    std::unique_ptr<CountConnection> connect() override {
        sqlite3 *handle = nullptr;
        const int flags = local_ ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX
                                 : SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(file_.constData(), &handle, flags, nullptr) != SQLITE_OK) {
            const QString message = QString::fromUtf8(sqlite3_errmsg(handle));
            sqlite3_close(handle);
            throw Error(message);
        }
        QString prepareError;
        if (local_ && prepareLocalConnection(handle, tables_, folder_, prepareError) != SQLITE_OK) {
            sqlite3_close(handle);
            throw Error(prepareError);
        }
        return std::make_unique<SqliteCount>(handle);
    }

private:
    QByteArray file_;
    bool local_;
    QStringList tables_; // the local database's files, made again on the count's connection
    QString folder_;     // a STANDARD alias's folder, where those are file names
};

} // namespace

void SqliteEngine::connect(Database &db, const AliasEntry &entry, const QString &) const {
    DatabaseState &state = stateOf(db);
    const QString path = entry("PATH");
    if (path.isEmpty())
        throw Error(QStringLiteral("Alias %1 names no database file (PATH)").arg(state.aliasName));
    // Checked before the driver is set up, so a refusal leaves nothing behind.
    const QString uri = sqliteOpenUri(state.aliasName, path);
    QSqlDatabase connection = addConnection(db, QStringLiteral("QSQLITE"));
    connection.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
    connection.setDatabaseName(uri);
    if (!connection.open()) {
        const QString text = errorText(connection.lastError());
        dropConnection(db, connection);
        throw Error(text);
    }
    watchSqlite(sqliteConnection(connection));
    // The open succeeds on any file; only reading it tells a database
    // from a text or a broken file. Such a file fails the connect here,
    // with SQLite's message, rather than half-connecting.
    const QString broken = sqliteSchemaError(connection, path);
    if (!broken.isEmpty()) {
        connection.close();
        dropConnection(db, connection);
        throw Error(broken);
    }
}

std::unique_ptr<RowSource> SqliteEngine::openRows(Database &db, const QString &sql,
                                                  const QVariantList &values, bool) const {
    // SQLite prepares one statement at a time and refuses a second one.
    return openSqliteRows(db, sql, values);
}

QString SqliteEngine::sameValue(const QString &sqlColumn, const Row &row, int column,
                                QVariantList &values) const {
    const QVariant v = row.value(column);
    switch (v.typeId()) {
    case QMetaType::Double:
        // A REAL as the text SQLite made of it when it was read: exact,
        // where a double written back and parsed again might not be.
        values << row.text(column, ftUnknown);
        return QStringLiteral("(typeof(") + sqlColumn + QStringLiteral(") = 'real' AND CAST(") +
               sqlColumn + QStringLiteral(" AS TEXT) = ") + placeholder(values.size()) + u')';
    case QMetaType::QString: {
        // The bytes, whatever collation the column declares. An empty text
        // is written out, since an empty string may travel as NULL.
        const QString text = v.toString();
        if (text.isEmpty())
            return sqlColumn + QStringLiteral(" COLLATE BINARY IS ''");
        values << text;
        return sqlColumn + QStringLiteral(" COLLATE BINARY IS ") + placeholder(values.size());
    }
    default: // integers, and blobs byte by byte
        values << v;
        return sqlColumn + QStringLiteral(" IS ") + placeholder(values.size());
    }
}

bool SqliteEngine::returnsEditedRecord(Database &db) const {
    return !stateOf(db).local;
}

void SqliteEngine::prepareTable(Database &db, const QString &name) const {
    if (stateOf(db).local)
        attachLocalTable(db, name);
}

RecordIdentity SqliteEngine::recordIdentity(Database &db, const QString &relation) const {
    return sqliteIdentity(db, relation);
}

QStringList SqliteEngine::tableNames(Database &db) const {
    QStringList user;
    QStringList system{QStringLiteral("sqlite_master")};
    QSqlQuery q = runStatement(
        db, QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view')"), {},
        false);
    while (q.next()) {
        const QString name = q.value(0).toString();
        (name.startsWith(QStringLiteral("sqlite_"), Qt::CaseInsensitive) ? system : user) << name;
    }
    sortNames(user);
    sortNames(system);
    return user + system;
}

QStringList SqliteEngine::columnNames(Database &db, const QString &table) const {
    return firstColumn(runStatement(
        db, QStringLiteral("SELECT name FROM pragma_table_info(?1) ORDER BY cid"), {table}, false));
}

std::unique_ptr<CountOpener> SqliteEngine::countOpener(Database &db, const SelectPlan &plan) const {
    DatabaseState &state = stateOf(db);
    sqlite3 *live = sqliteConnection(db.connection());
    if (state.local && live) {
        // Only the files this plan reads: others may be gone by now.
        QStringList tables;
        for (const QString &path : state.localTables)
            if (plan.source.contains(db.quoteIdentifier(path)))
                tables << path;
        return std::make_unique<SqliteCountOpener>(":memory:", true, tables, state.localFolder);
    }
    const char *file = live ? sqlite3_db_filename(live, "main") : nullptr;
    if (!file || !*file)
        throwNotConnected(db);
    return std::make_unique<SqliteCountOpener>(file, false, QStringList(), QString());
}

void FolderEngine::connect(Database &db, const AliasEntry &entry, const QString &) const {
    DatabaseState &state = stateOf(db);
    // The session's database of tables opened by path has no alias and no folder.
    QString folder;
    if (!state.aliasName.isEmpty()) {
        folder = entry("PATH");
        if (folder.isEmpty())
            throw Error(QStringLiteral("Alias %1 names no folder (PATH)").arg(state.aliasName));
        // The code page of the folder's files that name none.
        if (!setFolderCodePage(folder, entry("LANGDRIVER")))
            throw Error(QStringLiteral("Alias %1: LANGDRIVER names no code page known here: %2")
                            .arg(state.aliasName, entry("LANGDRIVER")));
    }
    QSqlDatabase connection = addConnection(db, QStringLiteral("QSQLITE"));
    connection.setDatabaseName(QStringLiteral(":memory:"));
    sqlite3 *handle = connection.open() ? sqliteConnection(connection) : nullptr;
    watchSqlite(handle);
    // Set here, on the thread that connects, before any table is made: the
    // count's connection then finds them set.
    watchLocalTables();
    const int rc = handle ? registerLocalModules(handle) : SQLITE_ERROR;
    QString failed;
    state.connectNotice.clear();
    if (rc != SQLITE_OK)
        failed = QStringLiteral("The local tables cannot be opened: %1")
                     .arg(handle ? QString::fromUtf8(sqlite3_errstr(rc))
                                 : errorText(connection.lastError()));
    else if (!folder.isEmpty())
        failed = attachFolderTables(handle, folder, state.localTables, state.connectNotice);
    if (!failed.isEmpty()) {
        state.localTables.clear();
        connection.close();
        dropConnection(db, connection);
        throw Error(failed);
    }
    // Its SQL is SQLite's, and its tables are edited as local files are.
    state.local = true;
    state.kind = DatabaseKind::SQLite;
    state.localFolder = folder;
}

const Engine &sqliteEngine() {
    static const SqliteEngine engine;
    return engine;
}

const Engine &folderEngine() {
    static const FolderEngine engine;
    return engine;
}

} // namespace velmoor::da::detail
