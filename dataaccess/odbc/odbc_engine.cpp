// ODBC behind core's Engine: the connection through Qt's QODBC driver, the
// data sources of odbc.ini as aliases of their own, and unixODBC's own calls
// on the driver's handle for reading, the catalog and the waits.
#include "odbc_engine.h"

#include "core/database_state.h"
#include "core/name_order.h"
#include "core/row_source.h"
#include "odbc_api.h"
#include "odbc_catalog.h"
#include "odbc_native.h"
#include "odbc_sources.h"
#include "velmoor/dataaccess/database.h"
#include "velmoor/dataaccess/error.h"
#include "velmoor/dataaccess/login_prompt.h"
#include "velmoor/dataaccess/session.h"

#include <QSqlError>

#include <mutex>

namespace velmoor::da::detail {

namespace {

// The login timeout of the probe that watches a connect: far above any
// server that answers, and what bounds a probe left behind by Stop.
constexpr int kProbeLoginSeconds = 30;

// Drivers say it in their own words; SQLSTATE 28000 (invalid
// authorization) is the standard's, 28P01 PostgreSQL's own.
bool demandsPassword(const QSqlError &error) {
    const QString code = error.nativeErrorCode();
    return code.contains(QStringLiteral("28000")) || code.contains(QStringLiteral("28P01")) ||
           errorText(error).contains(QStringLiteral("password"), Qt::CaseInsensitive);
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
void checkLogin(const QString &alias, const QString &dsn, const QString &user,
                const QString &password) {
    const auto braced = [](const QString &value) { return connectionValue(value) != value; };
    if ((!braced(user) && !braced(password)) || odbcDriverTakesBraces(dsn))
        return;
    throw Error(QStringLiteral("Alias %1: the ODBC driver of data source %2 cannot take a %3 "
                               "holding ';', '{', '}', '=' or blanks at either end")
                    .arg(alias, dsn,
                         braced(user) ? QStringLiteral("user name") : QStringLiteral("password")));
}

// The count's own connection, by the live one's connection string. Each
// statement is told to it while it exists, so that a cancel reaches the
// one running.
class OdbcCount : public CountConnection {
public:
    explicit OdbcCount(const QString &login) : connection_(login) {}
    std::unique_ptr<RowSource> open(const QString &sql, const QVariantList &values) override {
        return openOdbcRows(connection_.handle(), sql, values, [this](void *statement) {
            std::lock_guard<std::mutex> lock(statementLock_);
            statement_ = statement;
        });
    }
    void cancel() override {
        // The driver stops the statement running on the counter's thread.
        std::lock_guard<std::mutex> lock(statementLock_);
        if (statement_)
            SQLCancel(static_cast<SQLHSTMT>(statement_));
    }

private:
    OdbcConnection connection_;
    std::mutex statementLock_;
    void *statement_ = nullptr;
};

class OdbcCountOpener : public CountOpener {
public:
    explicit OdbcCountOpener(QString login) : login_(std::move(login)) {}
    ~OdbcCountOpener() override { login_.fill(u'\0'); }
    std::unique_ptr<CountConnection> connect() override {
        return std::make_unique<OdbcCount>(login_);
    }

private:
    QString login_;
};

} // namespace

QStringList OdbcEngine::ownAliasNames() const {
    return odbcDataSourceNames();
}

QString OdbcEngine::ownAlias(const QString &name) const {
    return findOdbcDataSource(name);
}

QList<QPair<QString, QString>> OdbcEngine::ownAliasEntries(const QString &alias) const {
    return odbcDataSourceEntries(alias);
}

void OdbcEngine::connect(Database &db, const AliasEntry &entry, const QString &ownAlias) const {
    DatabaseState &state = stateOf(db);
    const QString user = entry("USER NAME");
    const QString dsn = ownAlias.isEmpty() ? entry("DSN").trimmed() : ownAlias;
    if (dsn.isEmpty())
        throw Error(
            QStringLiteral("Alias %1 names no ODBC data source (DSN)").arg(state.aliasName));
    checkDataSourceName(state.aliasName, dsn);
    checkLogin(state.aliasName, dsn, user, QString());
    QSqlDatabase connection = addConnection(db, QStringLiteral("QODBC"));
    // Qt writes the name and the login into the connection string as
    // they come: braced here where a ';' or a brace would end them early.
    connection.setDatabaseName(connectionValue(dsn));
    connection.setUserName(connectionValue(user));
    // The driver's connect waits blind (psqlODBC on a server that accepts
    // and never answers, for ever): inside a long call a probe of its own
    // connects first, watched.
    const ServerAnswer answer =
        awaitOdbcServer(connectionString(dsn, user, QString()), kProbeLoginSeconds);
    if (answer != ServerAnswer::Answered) {
        dropConnection(db, connection);
        throw Error(answer == ServerAnswer::Stopped
                        ? QStringLiteral("Connecting to %1 was stopped").arg(state.aliasName)
                        : QStringLiteral("The ODBC data source of alias %1 did not answer "
                                         "within %2 seconds")
                              .arg(state.aliasName)
                              .arg(kProbeLoginSeconds));
    }
    bool ok = connection.open();
    QString password;
    QString loginUser = user;
    // The data source's own entries first; the prompt only when the driver
    // still asks.
    if (!ok && demandsPassword(connection.lastError())) {
        LoginPrompt *prompt = state.session->loginPrompt();
        if (!prompt || !prompt->askLogin(state.aliasName, loginUser, password)) {
            dropConnection(db, connection);
            throw Error(QStringLiteral("Login to %1 cancelled").arg(state.aliasName));
        }
        try {
            checkLogin(state.aliasName, dsn, loginUser, password);
        } catch (const Error &) {
            password.fill(u'\0');
            dropConnection(db, connection);
            throw;
        }
        // This overload hands the password to the driver without keeping it.
        ok = connection.open(connectionValue(loginUser), connectionValue(password));
    }
    if (ok) {
        state.login = connectionString(dsn, loginUser, password);
        state.identifierQuote = odbcIdentifierQuote(connection);
        // Only where the product is known to take it: a LIMIT elsewhere
        // would fail the read (TOP, FETCH FIRST, or nothing at all).
        const QString product = odbcDatabaseProduct(connection);
        state.takesLimit = false;
        for (const char *known : {"PostgreSQL", "SQLite", "MySQL", "MariaDB"})
            state.takesLimit =
                state.takesLimit || product.startsWith(QLatin1String(known), Qt::CaseInsensitive);
    }
    password.fill(u'\0');
    if (!ok) {
        const QString text = errorText(connection.lastError());
        dropConnection(db, connection);
        throw Error(text);
    }
}

bool OdbcEngine::connectionLost(Database &db) const {
    return odbcConnectionDead(db.connection());
}

bool OdbcEngine::readsInLinks(Database &db) const {
    return stateOf(db).takesLimit;
}

std::unique_ptr<RowSource> OdbcEngine::openRows(Database &db, const QString &sql,
                                                const QVariantList &values, bool) const {
    // The driver is given one statement to prepare or run.
    return openOdbcRows(db, sql, values);
}

RecordIdentity OdbcEngine::recordIdentity(Database &db, const QString &relation) const {
    return odbcIdentity(db, relation);
}

// As the driver lists them (SQLTables): tables and views, then what it
// calls system tables.
QStringList OdbcEngine::tableNames(Database &db) const {
    claimConnection(db, nullptr, false);
    const QSqlDatabase connection = db.connection();
    QStringList user = connection.tables(QSql::Tables) + connection.tables(QSql::Views);
    QStringList system = connection.tables(QSql::SystemTables);
    user.removeDuplicates();
    system.removeDuplicates();
    sortNames(user);
    sortNames(system);
    return user + system;
}

QStringList OdbcEngine::columnNames(Database &db, const QString &table) const {
    claimConnection(db, nullptr, false);
    return odbcColumnNames(odbcConnection(db.connection()), table);
}

std::unique_ptr<CountOpener> OdbcEngine::countOpener(Database &db, const SelectPlan &) const {
    const QString login = stateOf(db).login;
    if (login.isEmpty())
        throwNotConnected(db);
    return std::make_unique<OdbcCountOpener>(login);
}

const Engine &odbcEngine() {
    static const OdbcEngine engine;
    return engine;
}

} // namespace velmoor::da::detail
