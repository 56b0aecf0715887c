// PostgreSQL behind core's Engine: the connection through Qt's QPSQL
// driver, and libpq's own calls on its handle wherever a long call must be
// able to watch the wait.
#include "postgres_engine.h"

#include "core/database_state.h"
#include "core/name_order.h"
#include "core/qualified_name.h"
#include "core/row_source.h"
#include "postgres_native.h"
#include "velmoor/dataaccess/database.h"
#include "velmoor/dataaccess/error.h"
#include "velmoor/dataaccess/login_prompt.h"
#include "velmoor/dataaccess/session.h"

#include <QSqlError>

#include <vector>

namespace velmoor::da::detail {

namespace {

bool demandsPassword(const QString &message) {
    return message.contains(QStringLiteral("no password supplied")) ||
           message.contains(QStringLiteral("password authentication failed"));
}

// The count's own connection, by the live one's parameters.
class PostgresCount : public CountConnection {
public:
    explicit PostgresCount(PGconn *conn) : conn_(conn) {}
    ~PostgresCount() override { PQfinish(conn_); }
    std::unique_ptr<RowSource> open(const QString &sql, const QVariantList &values) override {
        return openPostgresRows(conn_, sql, values);
    }
    void cancel() override { sendCancel(conn_); }

private:
    PGconn *conn_;
};

class PostgresCountOpener : public CountOpener {
public:
    explicit PostgresCountOpener(PGconn *live) {
        // Every parameter the live connection used, the password included:
        // a login typed into the prompt is nowhere else.
        PQconninfoOption *options = PQconninfo(live);
        QByteArray serverOptions;
        for (PQconninfoOption *o = options; o && o->keyword; ++o)
            if (o->val && *o->val) {
                if (qstrcmp(o->keyword, "options") == 0) {
                    serverOptions = o->val;
                    continue;
                }
                keys_.emplace_back(o->keyword);
                values_.emplace_back(o->val);
            }
        PQconninfoFree(options);
        // Read-only: a count runs the user's statement, and a write hidden
        // in it (a function with side effects) must fail, not happen again.
        // Without synchronised scans, so that the count's scan of a large
        // table never sets where the data set's next reading starts.
        keys_.emplace_back("options");
        values_.emplace_back(serverOptions +
                             " -c default_transaction_read_only=on -c synchronize_seqscans=off");
    }
    ~PostgresCountOpener() override {
        for (QByteArray &v : values_)
            v.fill('\0');
    }
    std::unique_ptr<CountConnection> connect() override {
        std::vector<const char *> keys, values;
        for (size_t i = 0; i < keys_.size(); ++i) {
            keys.push_back(keys_[i].constData());
            values.push_back(values_[i].constData());
        }
        keys.push_back(nullptr);
        values.push_back(nullptr);
        PGconn *conn = PQconnectdbParams(keys.data(), values.data(), 0);
        if (PQstatus(conn) != CONNECTION_OK) {
            const QString message = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
            PQfinish(conn);
            throw Error(message);
        }
        return std::make_unique<PostgresCount>(conn);
    }
    // Only every 256th key crosses the wire.
    bool picksKeysOnServer() const override { return true; }

private:
    std::vector<QByteArray> keys_, values_;
};

} // namespace

void PostgresEngine::connect(Database &db, const AliasEntry &entry, const QString &) const {
    DatabaseState &state = stateOf(db);
    // The entries are checked before the driver is set up, so a bad one
    // is reported as written and leaves nothing behind.
    const QString portText = entry("PORT");
    const int port = portText.isEmpty() ? -1 : postgresPort(state.aliasName, portText);
    const int connectTimeout = postgresConnectTimeout(state.aliasName, entry("CONNECT TIMEOUT"));
    const QString user = entry("USER NAME");
    QSqlDatabase connection = addConnection(db, QStringLiteral("QPSQL"));
    connection.setHostName(entry("SERVER NAME"));
    connection.setPort(port);
    connection.setDatabaseName(entry("DATABASE NAME"));
    connection.setUserName(user);
    // A server that accepts the connection and never answers would
    // otherwise hold the window for ever; the password retry below
    // keeps the same limit.
    // Without synchronised scans a statement read again meets its rows
    // in the order of its first reading, rather than from wherever
    // another session's scan of the same table has come to.
    connection.setConnectOptions(
        QStringLiteral("connect_timeout=%1;options=-csynchronize_seqscans=off")
            .arg(connectTimeout));
    // Inside a long call the server is asked first on a watched
    // handshake of its own (a second one on loopback costs a few
    // milliseconds): Qt's connect would wait blind.
    QList<QPair<QByteArray, QByteArray>> params{{"host", connection.hostName().toUtf8()},
                                                {"dbname", connection.databaseName().toUtf8()},
                                                {"user", connection.userName().toUtf8()}};
    if (connection.port() >= 0)
        params.append({"port", QByteArray::number(connection.port())});
    const ServerAnswer answer = awaitPostgresServer(params, connectTimeout);
    if (answer != ServerAnswer::Answered) {
        dropConnection(db, connection);
        throw Error(answer == ServerAnswer::Stopped
                        ? QStringLiteral("Connecting to %1 was stopped").arg(state.aliasName)
                        : postgresConnectFailure(state.aliasName, connectTimeout,
                                                 QStringLiteral("timeout expired")));
    }
    bool ok = connection.open();
    // libpq's own password sources first; the prompt only when the server
    // still asks.
    if (!ok && demandsPassword(errorText(connection.lastError()))) {
        QString password;
        LoginPrompt *prompt = state.session->loginPrompt();
        QString promptUser = user;
        if (!prompt || !prompt->askLogin(state.aliasName, promptUser, password)) {
            dropConnection(db, connection);
            throw Error(QStringLiteral("Login to %1 cancelled").arg(state.aliasName));
        }
        // This overload hands the password to the driver without keeping it.
        ok = connection.open(promptUser, password);
        password.fill(u'\0');
    }
    if (!ok) {
        const QString text = postgresConnectFailure(state.aliasName, connectTimeout,
                                                    errorText(connection.lastError()));
        dropConnection(db, connection);
        throw Error(text);
    }
}

bool PostgresEngine::connectionLost(Database &db) const {
    PGconn *conn = postgresConnection(db.connection());
    return !conn || PQstatus(conn) == CONNECTION_BAD;
}

std::unique_ptr<RowSource> PostgresEngine::openRows(Database &db, const QString &sql,
                                                    const QVariantList &values, bool script) const {
    return openPostgresRows(db, sql, values, script);
}

std::vector<ColumnType> PostgresEngine::describe(Database &db, const QString &sql,
                                                 int parameters) const {
    return describePostgres(db, sql, parameters);
}

void PostgresEngine::markSerialColumns(Database &db, std::vector<ColumnType> &columns) const {
    detail::markSerialColumns(db, columns);
}

QByteArray PostgresEngine::beginRerun(Database &db) const {
    return beginPostgresRerun(db);
}

void PostgresEngine::endRerun(Database &db, const QByteArray &closing) const {
    endPostgresRerun(db, closing);
}

bool PostgresEngine::runWatched(Database &db, const QString &sql, qint64 &changed) const {
    changed = execPostgres(db, sql);
    return true;
}

qint64 PostgresEngine::writeRecord(Database &db, const QString &sql,
                                   const QVariantList &values) const {
    return writePostgres(db, sql, values);
}

QList<QVariantList> PostgresEngine::lookupRows(Database &db, const QString &sql,
                                               const QVariantList &values) const {
    return postgresLookup(db, sql, values);
}

RecordIdentity PostgresEngine::recordIdentity(Database &db, const QString &relation) const {
    return postgresIdentity(db, relation);
}

QStringList PostgresEngine::tableNames(Database &db) const {
    QStringList user;
    QStringList system;
    const QList<QVariantList> relations = lookupRows(
        db,
        QStringLiteral("SELECT n.nspname, c.relname, pg_table_is_visible(c.oid) "
                       "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                       "WHERE c.relkind IN ('r', 'v', 'm', 'p', 'f') "
                       "AND n.nspname <> 'information_schema' "
                       "AND n.nspname NOT LIKE 'pg\\_toast%' AND n.nspname NOT LIKE 'pg\\_temp%'"),
        {});
    for (const QVariantList &relation : relations) {
        const QString schema = relation.value(0).toString();
        const QString name = relation.value(1).toString();
        // A part with a dot or a quote is listed quoted, so that the name
        // reads back as the same schema and table when it is opened.
        const QString listed = listedNamePart(name);
        if (schema == QStringLiteral("pg_catalog"))
            system << listed;
        else
            user << (relation.value(2).toBool() ? listed : listedNamePart(schema) + u'.' + listed);
    }
    sortNames(user);
    sortNames(system);
    return user + system;
}

QStringList PostgresEngine::columnNames(Database &db, const QString &table) const {
    return lookupColumn(
        db,
        QStringLiteral("SELECT attname FROM pg_attribute WHERE attrelid = to_regclass($1) "
                       "AND attnum > 0 AND NOT attisdropped ORDER BY attnum"),
        {db.quoteTableName(table)});
}

std::unique_ptr<CountOpener> PostgresEngine::countOpener(Database &db, const SelectPlan &) const {
    PGconn *live = postgresConnection(db.connection());
    if (!live)
        throwNotConnected(db);
    return std::make_unique<PostgresCountOpener>(live);
}

const Engine &postgresEngine() {
    static const PostgresEngine engine;
    return engine;
}

} // namespace velmoor::da::detail
