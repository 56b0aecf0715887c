// The PostgreSQL engine's own calls, through libpq on the connection behind
// Qt's driver.
#pragma once

#include "core/column_types.h"
#include "core/row_address.h"
#include "core/waits.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <libpq-fe.h>

#include <memory>
#include <vector>

namespace velmoor::da {
class Database;
}

namespace velmoor::da::detail {

class RowSource;

// The native handles behind Qt's objects, or nullptr when the object
// belongs to another driver.
PGconn *postgresConnection(const QSqlDatabase &connection);
PGresult *postgresResult(const QSqlQuery &query);

// Asks the server to stop what the connection runs (libpq opens a
// connection of its own for it); callable from another thread.
void sendCancel(PGconn *conn);

// Waits until PQgetResult will not block, running the open long call's
// pump meanwhile and sending its cancel to the server. Without a long call
// it returns at once and PQgetResult blocks as it always did.
void awaitPostgres(PGconn *conn);

// Qt's driver connects in one blocking call, which a server that accepts
// and then never answers holds until the timeout. So inside a long call a
// connection of its own first goes through the handshake with libpq's
// non-blocking calls, the pump running in between, and is let go again:
// Stop ends the wait, and a server found answering is then connected to by
// the driver (which reports a refusal or a wanted password in its own
// words). The parameters are libpq's keywords and values. Without a long
// call it answers Answered at once.
ServerAnswer awaitPostgresServer(const QList<QPair<QByteArray, QByteArray>> &params,
                                 int timeoutSeconds);

// Field types of a result's columns, from their type oids.
std::vector<ColumnType> postgresColumns(const PGresult *result);
// Integer columns filled by a sequence or an identity become ftAutoInc.
void markSerialColumns(Database &db, std::vector<ColumnType> &columns);

// The result columns of a statement without running it, with serial
// columns marked. Done before a row stream starts, so that the catalog
// lookup does not interrupt the stream. Empty when the statement cannot be
// described alone (several statements, or an error).
std::vector<ColumnType> describePostgres(Database &db, const QString &sql, int parameters);
// Runs a statement on the database's connection in single-row mode; a
// script the user wrote may hold several statements. Raises Error.
std::unique_ptr<RowSource> openPostgresRows(Database &db, const QString &sql,
                                            const QVariantList &values, bool script = false);
// The same on a connection of its own (the background counter's).
std::unique_ptr<RowSource> openPostgresRows(PGconn *conn, const QString &sql,
                                            const QVariantList &values);
// A statement run again on the database's connection runs inside a
// read-only block, so that a write hidden in it (a function with side
// effects) fails instead of happening twice, and without synchronised or
// parallel scans, so that it meets its rows in the same order as before.
// Answers what ends the block (for endPostgresRerun); empty when the
// connection cannot take one. Raises Error.
QByteArray beginPostgresRerun(Database &db);
void endPostgresRerun(Database &db, const QByteArray &closing);
// Runs statements without values on the database's connection with
// libpq's own calls, so that a long call can watch and cancel them; the
// number of records the last one changed. Raises Error with the server's
// text.
qint64 execPostgres(Database &db, const QString &sql);
// One statement with its values as parameters (a record's UPDATE, INSERT or
// DELETE), the same way; the number of records it changed.
qint64 writePostgres(Database &db, const QString &sql, const QVariantList &values);
// The records of a short statement the layer runs for itself, read with
// libpq's calls, where a long call watches the wait and Stop ends it: Qt's
// driver waits blind, and a lookup that opens the table waits for another
// session's lock on it.
QList<QVariantList> postgresLookup(Database &db, const QString &sql, const QVariantList &values);

// How a table's records are told apart: the primary key, else the record's
// address (ctid) and its version (xmin).
RecordIdentity postgresIdentity(Database &db, const QString &relation);

// The PORT entry as a number (1 to 65535); raises Error naming the alias,
// the entry and its text otherwise.
int postgresPort(const QString &alias, const QString &text);
inline constexpr int kDefaultConnectTimeout = 10; // seconds
// The CONNECT TIMEOUT entry in whole seconds (at least 1), the default
// when it is empty; raises Error naming the alias, the entry and its text
// otherwise.
int postgresConnectTimeout(const QString &alias, const QString &text);
// The message of a failed PostgreSQL connect: the driver's own text, with
// the alias and the time waited when the server did not answer in time.
QString postgresConnectFailure(const QString &alias, int timeoutSeconds, const QString &driverText);

} // namespace velmoor::da::detail
