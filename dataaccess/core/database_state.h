#pragma once

#include "velmoor/dataaccess/database_kind.h"

#include <QList>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace velmoor::da {
class DataSet;
class Database;
class Session;
} // namespace velmoor::da

namespace velmoor::da::detail {

class RowFeed;

struct DatabaseState {
    Session *session = nullptr;
    QString aliasName;
    DatabaseKind kind = DatabaseKind::Unknown;
    QString connectionName; // of the QSqlDatabase; unique per database object
    bool connected = false;
    // The in-memory database of the tables opened by path, and those paths
    // (a second connection, the record counter's, makes them again).
    bool local = false;
    QStringList localTables;
    // A STANDARD alias's folder: its tables are named by file name there.
    QString localFolder;
    // The files of that folder that could not be read (see connectNotice).
    QString connectNotice;
    QList<QPointer<DataSet>> dataSets;
    // The feed that streams now, stopped when anything else needs the
    // connection (where the engine streams one result at a time, or for a
    // write).
    RowFeed *streaming = nullptr;
    // Where the driver keeps no login of its own (ODBC): the connection
    // string the live connection was opened with, login included, for the
    // record counter's own connection; wiped at disconnect, never written
    // anywhere. And the database's identifier quote.
    QString login;
    QString identifierQuote = QStringLiteral("\"");
    // The database takes `LIMIT n`, so that keyed reads come in links
    // (ODBC: PostgreSQL, SQLite, MySQL, MariaDB by the name the driver
    // reports).
    bool takesLimit = false;
};

// A connection of Qt's driver under the database's connection name, for an
// engine's connect; raises Error, leaving none, where there is no such driver.
QSqlDatabase addConnection(Database &db, const QString &driver);
// Lets go of the connection a failed connect made, so that nothing is left
// behind (the copy goes before the name).
void dropConnection(Database &db, QSqlDatabase &connection);

// Runs a statement on the database's connection on behalf of `owner`
// (nullptr: nobody's stream). Raises Error with the database's text.
// Throws the error of anything asked of a database that is not connected
// (or whose driver lost its handle), in the words every caller gives.
[[noreturn]] void throwNotConnected(const Database &db);

QSqlQuery runStatement(Database &db, const QString &sql, const QVariantList &values, bool write,
                       RowFeed *owner = nullptr, bool forwardOnly = true);
// The first column of every record of a statement's result, as text.
QStringList firstColumn(QSqlQuery query);
// The records of a short statement the layer runs for itself (a catalog
// lookup, a count), each as its values. On PostgreSQL they are read with
// libpq's own calls, where a long call watches the wait and Stop ends it:
// Qt's driver waits blind, and a lookup that opens the table waits for
// another session's lock on it. Elsewhere through runStatement, whose
// SQLite waits are watched anyway. Raises Error.
QList<QVariantList> lookupRows(Database &db, const QString &sql, const QVariantList &values);
// The first column of each of those records, as text.
QStringList lookupColumn(Database &db, const QString &sql, const QVariantList &values);
// Makes room on the connection for another statement.
void claimConnection(Database &db, RowFeed *owner, bool write);
void releaseConnection(Database &db, RowFeed *owner);
DatabaseState &stateOf(Database &db);
// The server closed the connection (PostgreSQL); SQLite files never go away.
bool connectionLost(Database &db);
// The database's own message for a failed statement or connection.
QString errorText(const class QSqlError &error);

} // namespace velmoor::da::detail
