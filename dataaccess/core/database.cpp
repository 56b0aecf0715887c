#include "velmoor/dataaccess/database.h"

#include "busy_cursor.h"
#include "connect_checks.h"
#include "database_state.h"
#include "driver_handles.h"
#include "driver_waits.h"
#include "local/local_code_pages.h"
#include "sqlite/local_tables.h"
#include "odbc/odbc_api.h"
#include "odbc/odbc_sources.h"
#include "qualified_name.h"
#include "row_feed.h"
#include "velmoor/dataaccess/alias_file.h"
#include "velmoor/dataaccess/data_set.h"
#include "velmoor/dataaccess/error.h"
#include "velmoor/dataaccess/login_prompt.h"
#include "velmoor/dataaccess/session.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QSqlDriver>
#include <QSqlError>

namespace velmoor::da {

namespace detail {

DatabaseState &stateOf(Database &db) {
    return *db.d_;
}

QString errorText(const QSqlError &error) {
    const QString server = error.databaseText().trimmed();
    return server.isEmpty() ? error.text().trimmed() : server;
}

void claimConnection(Database &db, RowFeed *owner, bool write) {
    DatabaseState &s = stateOf(db);
    // SQLite reads side by side on one connection; only a write can change
    // what an open stream would deliver.
    // PostgreSQL streams one result at a time, and an ODBC driver may allow
    // one active statement only (it says so, or fails, differently for each).
    if (s.streaming && s.streaming != owner &&
        (write || s.kind == DatabaseKind::PostgreSQL || s.kind == DatabaseKind::ODBC))
        s.streaming->stop();
}

QStringList firstColumn(QSqlQuery query) {
    QStringList out;
    while (query.next())
        out << query.value(0).toString();
    return out;
}

bool connectionLost(Database &db) {
    if (db.connected() && db.kind() == DatabaseKind::ODBC)
        return odbcConnectionDead(db.connection());
    if (!db.connected() || db.kind() != DatabaseKind::PostgreSQL)
        return false;
    PGconn *conn = postgresConnection(db.connection());
    return !conn || PQstatus(conn) == CONNECTION_BAD;
}

void releaseConnection(Database &db, RowFeed *owner) {
    DatabaseState &s = stateOf(db);
    if (s.streaming == owner)
        s.streaming = nullptr;
}

void throwNotConnected(const Database &db) {
    throw Error(QStringLiteral("Database %1 is not connected").arg(db.databaseName()));
}

QSqlQuery runStatement(Database &db, const QString &sql, const QVariantList &values, bool write,
                       RowFeed *owner, bool forwardOnly) {
    if (!db.connected())
        throwNotConnected(db);
    claimConnection(db, owner, write);
    QSqlQuery query(db.connection());
    // PostgreSQL: the whole (small) result at once, so that no half-read
    // statement stands on the connection when a row stream starts.
    // ODBC: forward-only, the one cursor every driver has.
    query.setForwardOnly((forwardOnly && db.kind() == DatabaseKind::SQLite) ||
                         db.kind() == DatabaseKind::ODBC);
    bool ok;
    if (values.isEmpty()) {
        ok = query.exec(sql);
    } else {
        ok = query.prepare(sql);
        // Qt scans a prepared statement once more for `:name` and `?`. Ours
        // come with numbered placeholders only, written so that the scan
        // finds nothing else (see parseSqlParams). On PostgreSQL a name it
        // found anyway is text it misread and would rewrite into a
        // placeholder, inside a literal or body even: refuse rather than
        // store or count wrong data. (SQLite gets the text as written; there
        // a misread name at worst makes the counts disagree, which Qt reports.)
        if (ok && db.kind() == DatabaseKind::PostgreSQL && !query.boundValues().isEmpty())
            throw Error(QStringLiteral("The driver would take part of the statement's text for "
                                       "a parameter"));
        if (ok) {
            for (int i = 0; i < values.size(); ++i)
                query.bindValue(i, values.at(i));
            ok = query.exec();
        }
    }
    if (!ok) {
        QString text = errorText(query.lastError());
        if (text.isEmpty()) // Qt refuses a connection it found dead without saying why
            text = db.connection().isOpen()
                       ? QStringLiteral("The statement failed")
                       : QStringLiteral("The connection to %1 was lost").arg(db.databaseName());
        throw Error(text);
    }
    return query;
}

} // namespace detail

namespace {

// The login timeout of the probe that watches an ODBC connect: far above
// any server that answers, and what bounds a probe left behind by Stop.
constexpr int kOdbcProbeLoginSeconds = 30;

QString nextConnectionName() {
    static QAtomicInt counter;
    return QStringLiteral("velmoor-da-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

bool demandsPassword(const QString &message) {
    return message.contains(QStringLiteral("no password supplied")) ||
           message.contains(QStringLiteral("password authentication failed"));
}

// ODBC drivers say it in their own words; SQLSTATE 28000 (invalid
// authorization) is the standard's, 28P01 PostgreSQL's own.
bool odbcDemandsPassword(const QSqlError &error) {
    const QString code = error.nativeErrorCode();
    return code.contains(QStringLiteral("28000")) || code.contains(QStringLiteral("28P01")) ||
           demandsPassword(detail::errorText(error)) ||
           detail::errorText(error).contains(QStringLiteral("password"), Qt::CaseInsensitive);
}

// Qt makes "DSN=name" of the name unless it looks like a connection string
// or a file data source itself; such a name would reach another source.
void checkDataSourceName(const QString &alias, const QString &dsn) {
    const QString n = dsn.toUpper();
    if (n.contains(QStringLiteral(".DSN")) || n.contains(QStringLiteral("DRIVER=")) ||
        n.contains(QStringLiteral("SERVER=")))
        throw Error(QStringLiteral("Alias %1: the ODBC data source name \"%2\" cannot be used")
                        .arg(alias, dsn));
}

// A user name or password that needs braces in the connection string goes
// only to a driver known to read them: another driver ends the value at its
// first ';' and takes the rest as entries of its own (another database
// file, another driver). Refused before the driver sees it.
void checkOdbcLogin(const QString &alias, const QString &dsn, const QString &user,
                    const QString &password) {
    const auto braced = [](const QString &value) {
        return detail::connectionValue(value) != value;
    };
    if ((!braced(user) && !braced(password)) || detail::odbcDriverTakesBraces(dsn))
        return;
    throw Error(QStringLiteral("Alias %1: the ODBC driver of data source %2 cannot take a %3 "
                               "holding ';', '{', '}', '=' or blanks at either end")
                    .arg(alias, dsn,
                         braced(user) ? QStringLiteral("user name") : QStringLiteral("password")));
}

} // namespace

Database::Database(Session &session, const QString &aliasName)
    : d_(std::make_unique<detail::DatabaseState>()) {
    d_->session = &session;
    d_->aliasName = aliasName;
    d_->connectionName = nextConnectionName();
    const AliasFile aliases = AliasFile::load(AliasFile::defaultPath());
    d_->kind = databaseKindFromText(aliases.value(aliasName, QStringLiteral("TYPE")));
    // Not in the file: an ODBC data source of the same name.
    if (!aliases.contains(aliasName) && !detail::findOdbcDataSource(aliasName).isEmpty())
        d_->kind = DatabaseKind::ODBC;
}

Database::Database(Session &session, Local) : d_(std::make_unique<detail::DatabaseState>()) {
    d_->session = &session;
    d_->connectionName = nextConnectionName();
    d_->local = true;
    // Its SQL is SQLite's: the files are SQLite virtual tables.
    d_->kind = DatabaseKind::SQLite;
}

Database::~Database() {
    // Once the application object is gone we are in static destruction, where
    // Qt SQL may be gone too; a database the session let go of at that point
    // has no connection name. Either way only our own memory goes.
    if (!QCoreApplication::instance() || d_->connectionName.isEmpty())
        return;
    try {
        setConnected(false);
    } catch (...) {
    }
    if (QSqlDatabase::contains(d_->connectionName))
        QSqlDatabase::removeDatabase(d_->connectionName);
}

QString Database::databaseName() const {
    return d_->aliasName;
}
DatabaseKind Database::kind() const {
    return d_->kind;
}
Session &Database::session() const {
    return *d_->session;
}
QString Database::connectNotice() const {
    return d_->connectNotice;
}

bool Database::connected() const {
    return d_->connected;
}

QSqlDatabase Database::connection() const {
    return QSqlDatabase::database(d_->connectionName, false);
}

void Database::setConnected(bool on) {
    if (on == d_->connected)
        return;
    if (!on) {
        // The data sets close first: their statements must end before the connection.
        const auto sets = d_->dataSets;
        for (const auto &ds : sets)
            if (ds)
                ds->closeForDisconnect();
        d_->dataSets.clear();
        d_->streaming = nullptr;
        d_->localTables.clear();
        d_->odbcLogin.fill(u'\0');
        d_->odbcLogin.clear();
        if (QSqlDatabase::contains(d_->connectionName)) {
            QSqlDatabase::database(d_->connectionName, false).close();
            QSqlDatabase::removeDatabase(d_->connectionName);
        }
        d_->connected = false;
        emit connectedChanged(false);
        return;
    }

    detail::BusyCursor busy;
    if (d_->local && d_->aliasName.isEmpty()) {
        connectLocal();
        return;
    }
    const AliasFile aliases = AliasFile::load(AliasFile::defaultPath());
    // An alias of the file wins over an ODBC data source of the same name.
    const bool inFile = aliases.contains(d_->aliasName);
    const QString dataSource = inFile ? QString() : detail::findOdbcDataSource(d_->aliasName);
    if (!inFile && dataSource.isEmpty())
        throw Error(QStringLiteral("Unknown database: %1").arg(d_->aliasName));
    const auto param = [&](const char *name) {
        return aliases.value(d_->aliasName, QString::fromLatin1(name));
    };
    d_->kind = inFile ? databaseKindFromText(param("TYPE")) : DatabaseKind::ODBC;
    QSqlDatabase db;
    int connectTimeout = 0; // seconds; PostgreSQL only
    QString user = param("USER NAME");
    QString dsn = inFile ? param("DSN").trimmed() : dataSource; // ODBC only
    switch (d_->kind) {
    case DatabaseKind::SQLite: {
        const QString path = param("PATH");
        if (path.isEmpty())
            throw Error(
                QStringLiteral("Alias %1 names no database file (PATH)").arg(d_->aliasName));
        // Checked before the driver is set up, so a refusal leaves nothing behind.
        const QString uri = detail::sqliteOpenUri(d_->aliasName, path);
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), d_->connectionName);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        db.setDatabaseName(uri);
        break;
    }
    case DatabaseKind::PostgreSQL: {
        // The entries are checked before the driver is set up, so a bad one
        // is reported as written and leaves nothing behind.
        const QString portText = param("PORT");
        const int port = portText.isEmpty() ? -1 : detail::postgresPort(d_->aliasName, portText);
        connectTimeout = detail::postgresConnectTimeout(d_->aliasName, param("CONNECT TIMEOUT"));
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), d_->connectionName);
        db.setHostName(param("SERVER NAME"));
        db.setPort(port);
        db.setDatabaseName(param("DATABASE NAME"));
        db.setUserName(param("USER NAME"));
        // A server that accepts the connection and never answers would
        // otherwise hold the window for ever; the password retry below
        // keeps the same limit.
        // Without synchronised scans a statement read again meets its rows
        // in the order of its first reading, rather than from wherever
        // another session's scan of the same table has come to.
        db.setConnectOptions(QStringLiteral("connect_timeout=%1;options=-csynchronize_seqscans=off")
                                 .arg(connectTimeout));
        break;
    }
    case DatabaseKind::ODBC:
        if (dsn.isEmpty())
            throw Error(
                QStringLiteral("Alias %1 names no ODBC data source (DSN)").arg(d_->aliasName));
        checkDataSourceName(d_->aliasName, dsn);
        checkOdbcLogin(d_->aliasName, dsn, user, QString());
        db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), d_->connectionName);
        // Qt writes the name and the login into the connection string as
        // they come: braced here where a ';' or a brace would end them early.
        db.setDatabaseName(detail::connectionValue(dsn));
        db.setUserName(detail::connectionValue(user));
        break;
    case DatabaseKind::Standard: {
        const QString folder = param("PATH");
        if (folder.isEmpty())
            throw Error(QStringLiteral("Alias %1 names no folder (PATH)").arg(d_->aliasName));
        // The code page of the folder's files that name none.
        if (!detail::setFolderCodePage(folder, param("LANGDRIVER")))
            throw Error(QStringLiteral("Alias %1: LANGDRIVER names no code page known here: %2")
                            .arg(d_->aliasName, param("LANGDRIVER")));
        connectLocal(folder);
        return;
    }
    case DatabaseKind::Unknown:
        throw Error(QStringLiteral("Alias %1 has an unknown TYPE \"%2\"")
                        .arg(d_->aliasName, param("TYPE")));
    }
    if (!db.isValid()) {
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(d_->connectionName);
        throw Error(QStringLiteral("No SQL driver for alias %1").arg(d_->aliasName));
    }
    if (d_->kind == DatabaseKind::PostgreSQL) {
        // Inside a long call the server is asked first on a watched
        // handshake of its own (a second one on loopback costs a few
        // milliseconds): Qt's connect would wait blind.
        QList<QPair<QByteArray, QByteArray>> params{{"host", db.hostName().toUtf8()},
                                                    {"dbname", db.databaseName().toUtf8()},
                                                    {"user", db.userName().toUtf8()}};
        if (db.port() >= 0)
            params.append({"port", QByteArray::number(db.port())});
        const detail::ServerAnswer answer = detail::awaitPostgresServer(params, connectTimeout);
        if (answer != detail::ServerAnswer::Answered) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(d_->connectionName);
            throw Error(answer == detail::ServerAnswer::Stopped
                            ? QStringLiteral("Connecting to %1 was stopped").arg(d_->aliasName)
                            : detail::postgresConnectFailure(d_->aliasName, connectTimeout,
                                                             QStringLiteral("timeout expired")));
        }
    }
    if (d_->kind == DatabaseKind::ODBC) {
        // The driver's connect waits blind (psqlODBC on a server that
        // accepts and never answers, for ever): inside a long call a probe
        // of its own connects first, watched.
        const detail::ServerAnswer answer = detail::awaitOdbcServer(
            detail::connectionString(dsn, user, QString()), kOdbcProbeLoginSeconds);
        if (answer != detail::ServerAnswer::Answered) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(d_->connectionName);
            throw Error(answer == detail::ServerAnswer::Stopped
                            ? QStringLiteral("Connecting to %1 was stopped").arg(d_->aliasName)
                            : QStringLiteral("The ODBC data source of alias %1 did not answer "
                                             "within %2 seconds")
                                  .arg(d_->aliasName)
                                  .arg(kOdbcProbeLoginSeconds));
        }
    }
    bool ok = db.open();
    QString password;
    // The driver's own sources first (libpq's password file, the data
    // source's entries); the prompt only when the server still asks.
    if (!ok && ((d_->kind == DatabaseKind::PostgreSQL &&
                 demandsPassword(detail::errorText(db.lastError()))) ||
                (d_->kind == DatabaseKind::ODBC && odbcDemandsPassword(db.lastError())))) {
        LoginPrompt *prompt = d_->session->loginPrompt();
        if (!prompt || !prompt->askLogin(d_->aliasName, user, password)) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(d_->connectionName);
            throw Error(QStringLiteral("Login to %1 cancelled").arg(d_->aliasName));
        }
        // This overload hands the password to the driver without keeping it.
        if (d_->kind == DatabaseKind::ODBC) {
            try {
                checkOdbcLogin(d_->aliasName, dsn, user, password);
            } catch (const Error &) {
                password.fill(u'\0');
                db = QSqlDatabase();
                QSqlDatabase::removeDatabase(d_->connectionName);
                throw;
            }
            ok = db.open(detail::connectionValue(user), detail::connectionValue(password));
        } else
            ok = db.open(user, password);
    }
    if (ok && d_->kind == DatabaseKind::ODBC) {
        d_->odbcLogin = detail::connectionString(dsn, user, password);
        d_->identifierQuote = detail::odbcIdentifierQuote(db);
        // Only where the product is known to take it: a LIMIT elsewhere
        // would fail the read (TOP, FETCH FIRST, or nothing at all).
        const QString product = detail::odbcDatabaseProduct(db);
        d_->odbcTakesLimit = false;
        for (const char *known : {"PostgreSQL", "SQLite", "MySQL", "MariaDB"})
            d_->odbcTakesLimit =
                d_->odbcTakesLimit || product.startsWith(QLatin1String(known), Qt::CaseInsensitive);
    }
    password.fill(u'\0');
    if (!ok) {
        QString text = detail::errorText(db.lastError());
        if (d_->kind == DatabaseKind::PostgreSQL)
            text = detail::postgresConnectFailure(d_->aliasName, connectTimeout, text);
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(d_->connectionName);
        throw Error(text);
    }
    if (d_->kind == DatabaseKind::SQLite) {
        detail::watchSqlite(detail::sqliteConnection(db));
        // The open succeeds on any file; only reading it tells a database
        // from a text or a broken file. Such a file fails the connect here,
        // with SQLite's message, rather than half-connecting.
        const QString broken = detail::sqliteSchemaError(db, param("PATH"));
        if (!broken.isEmpty()) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(d_->connectionName);
            throw Error(broken);
        }
    }
    d_->connected = true;
    emit connectedChanged(true);
}

void Database::connectLocal(const QString &folder) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), d_->connectionName);
    db.setDatabaseName(QStringLiteral(":memory:"));
    sqlite3 *handle = db.open() ? detail::sqliteConnection(db) : nullptr;
    detail::watchSqlite(handle);
    const int rc = handle ? detail::registerLocalModules(handle) : SQLITE_ERROR;
    QString failed;
    d_->connectNotice.clear();
    if (rc != SQLITE_OK)
        failed = QStringLiteral("The local tables cannot be opened: %1")
                     .arg(handle ? QString::fromUtf8(sqlite3_errstr(rc))
                                 : detail::errorText(db.lastError()));
    else if (!folder.isEmpty())
        failed = detail::attachFolderTables(handle, folder, d_->localTables, d_->connectNotice);
    if (!failed.isEmpty()) {
        d_->localTables.clear();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(d_->connectionName);
        throw Error(failed);
    }
    // Its SQL is SQLite's, and its tables are edited as local files are.
    d_->local = true;
    d_->kind = DatabaseKind::SQLite;
    d_->localFolder = folder;
    d_->connected = true;
    emit connectedChanged(true);
}

QString Database::quoteIdentifier(const QString &name) const {
    // ODBC: the quote of the database behind the data source (a backquote
    // for some); none at all where it has none.
    const QString quote =
        d_->kind == DatabaseKind::ODBC ? d_->identifierQuote : QStringLiteral("\"");
    if (quote.isEmpty())
        return name;
    QString inner = name;
    inner.replace(quote, quote + quote);
    return quote + inner + quote;
}

QString Database::quoteTableName(const QString &name) const {
    // PostgreSQL lists tables outside the search path as schema.table, with
    // a part that holds a dot or a quote written quoted; the parts are read
    // back from that form. A name not in it is taken whole as one name, so
    // the database reports it as it was given.
    if (d_->kind == DatabaseKind::PostgreSQL) {
        const QStringList parts = detail::splitListedName(name);
        if (!parts.isEmpty()) {
            QStringList quoted;
            for (const QString &part : parts)
                quoted << quoteIdentifier(part);
            return quoted.join(u'.');
        }
    }
    return quoteIdentifier(name);
}

} // namespace velmoor::da
