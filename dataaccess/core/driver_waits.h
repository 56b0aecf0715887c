#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <functional>

namespace velmoor::da::detail {

// Lets a long call (velmoor/dataaccess/long_call.h) watch and stop the
// statements of a SQLite connection: a progress handler that runs the
// call's pump and stops a cancelled statement, and a busy handler that
// waits for another program's lock in short steps, pumping in between,
// for as long as the driver's own timeout did. Outside a long call both
// cost a test of one pointer.
void watchSqlite(sqlite3 *handle);

// Waits until PQgetResult will not block, running the open long call's
// pump meanwhile and sending its cancel to the server. Without a long call
// it returns at once and PQgetResult blocks as it always did.
void awaitPostgres(PGconn *conn);

// What a watched handshake with a PostgreSQL server came to.
enum class ServerAnswer {
    Answered, // the handshake ended, either way: the driver's own connect follows
    Stopped,  // the long call was cancelled
    TimedOut, // the server said nothing for the whole timeout
};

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

// The same for an ODBC data source, whose driver connects in one blocking
// call that nothing can interrupt: inside a long call a probe connects on
// a thread and handles of its own, with the login timeout given, while
// this thread pumps. Stop ends the wait at once and leaves the probe to
// end by itself (at the latest at its timeout), freeing its handles. A
// probe that used up its timeout answers TimedOut. The connection string
// holds no password (the probe would keep it after a stop). Without a long
// call it answers Answered at once.
ServerAnswer awaitOdbcServer(const QString &connectString, int loginTimeoutSeconds);

// Runs work, which waits on the ODBC statement (an SQLHSTMT: executing it,
// fetching its rows), so that the open long call watches it. ODBC has no
// wait to hook into and few drivers execute asynchronously, so the work
// runs on a thread of its own while this thread runs the pump, and a
// cancel reaches the driver as SQLCancel, which ODBC allows from another
// thread; the work then fails with the driver's message. An exception of
// the work is raised here. Without a long call the work runs here at once.
void awaitOdbc(void *statement, const std::function<void()> &work);

} // namespace velmoor::da::detail
