#include "velmoor/dataaccess/database.h"

#include "busy_cursor.h"
#include "database_state.h"
#include "engine.h"
#include "qualified_name.h"
#include "row_feed.h"
#include "velmoor/dataaccess/alias_file.h"
#include "velmoor/dataaccess/data_set.h"
#include "velmoor/dataaccess/error.h"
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
    // Where statements read side by side on one connection (SQLite), only
    // a write can change what an open stream would deliver.
    if (s.streaming && s.streaming != owner &&
        (write || engineFor(s.kind).oneStreamPerConnection()))
        s.streaming->stop();
}

QStringList firstColumn(QSqlQuery query) {
    QStringList out;
    while (query.next())
        out << query.value(0).toString();
    return out;
}

bool connectionLost(Database &db) {
    return db.connected() && engineFor(db.kind()).connectionLost(db);
}

void releaseConnection(Database &db, RowFeed *owner) {
    DatabaseState &s = stateOf(db);
    if (s.streaming == owner)
        s.streaming = nullptr;
}

QSqlDatabase addConnection(Database &db, const QString &driver) {
    DatabaseState &s = stateOf(db);
    QSqlDatabase connection = QSqlDatabase::addDatabase(driver, s.connectionName);
    if (!connection.isValid()) {
        dropConnection(db, connection);
        throw Error(QStringLiteral("No SQL driver for alias %1").arg(s.aliasName));
    }
    return connection;
}

void dropConnection(Database &db, QSqlDatabase &connection) {
    connection = QSqlDatabase();
    QSqlDatabase::removeDatabase(stateOf(db).connectionName);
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
    const Engine &engine = engineFor(db.kind());
    query.setForwardOnly(engine.forwardOnly(forwardOnly));
    bool ok;
    if (values.isEmpty()) {
        ok = query.exec(sql);
    } else {
        ok = query.prepare(sql);
        // Qt scans a prepared statement once more for `:name` and `?`. Ours
        // come with numbered placeholders only, written so that the scan
        // finds nothing else (see parseSqlParams). Where Qt rewrites it, a name it
        // found anyway is text it misread and would rewrite into a
        // placeholder, inside a literal or body even: refuse rather than
        // store or count wrong data. (SQLite gets the text as written; there
        // a misread name at worst makes the counts disagree, which Qt reports.)
        if (ok && engine.refusesNamesQtFinds() && !query.boundValues().isEmpty())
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

QString nextConnectionName() {
    static QAtomicInt counter;
    return QStringLiteral("velmoor-da-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

} // namespace

Database::Database(Session &session, const QString &aliasName)
    : d_(std::make_unique<detail::DatabaseState>()) {
    d_->session = &session;
    d_->aliasName = aliasName;
    d_->connectionName = nextConnectionName();
    const AliasFile aliases = AliasFile::load(AliasFile::defaultPath());
    d_->kind = databaseKindFromText(aliases.value(aliasName, QStringLiteral("TYPE")));
    // Not in the file: an engine's own alias of the same name (an ODBC
    // data source).
    if (!aliases.contains(aliasName)) {
        const DatabaseKind own = detail::ownAliasKind(aliasName);
        if (own != DatabaseKind::Unknown)
            d_->kind = own;
    }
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
        d_->login.fill(u'\0');
        d_->login.clear();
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
        // The session's database of the tables opened by path.
        detail::engineFor(DatabaseKind::Standard)
            .connect(
                *this, [](const char *) { return QString(); }, QString());
    } else {
        const AliasFile aliases = AliasFile::load(AliasFile::defaultPath());
        // An alias of the file wins over an engine's own alias of the same name.
        const bool inFile = aliases.contains(d_->aliasName);
        QString ownAlias;
        const DatabaseKind own =
            inFile ? DatabaseKind::Unknown : detail::ownAliasKind(d_->aliasName, &ownAlias);
        if (!inFile && own == DatabaseKind::Unknown)
            throw Error(QStringLiteral("Unknown database: %1").arg(d_->aliasName));
        const auto entry = [&](const char *name) {
            return aliases.value(d_->aliasName, QString::fromLatin1(name));
        };
        d_->kind = inFile ? databaseKindFromText(entry("TYPE")) : own;
        if (d_->kind == DatabaseKind::Unknown)
            throw Error(QStringLiteral("Alias %1 has an unknown TYPE \"%2\"")
                            .arg(d_->aliasName, entry("TYPE")));
        detail::engineFor(d_->kind).connect(*this, entry, ownAlias);
    }
    d_->connected = true;
    emit connectedChanged(true);
}

QString Database::quoteIdentifier(const QString &name) const {
    // ODBC: the quote of the database behind the data source (a backquote
    // for some); none at all where it has none.
    const QString &quote = d_->identifierQuote;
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
    if (d_->kind != DatabaseKind::Unknown && detail::engineFor(d_->kind).listsQualifiedNames()) {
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
