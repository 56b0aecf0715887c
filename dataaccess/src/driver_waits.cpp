#include "driver_waits.h"

#include "velmoor/dataaccess/long_call.h"

#include <poll.h>

namespace velmoor::da::detail {

namespace {

// Virtual-machine steps between two looks: a look costs a clock read at
// most, a thousandth of the work between them.
constexpr int kProgressSteps = 4000;
// Qt's QSQLITE waits this long for a lock before it reports the database
// busy; the stepped wait keeps that limit.
constexpr int kBusyTimeoutMs = 5000;
constexpr int kBusyStepMs = 10;
// The longest a PostgreSQL wait sleeps before the pump runs again.
constexpr int kSocketWaitMs = 10;

int progress(void *) {
    LongCall *call = LongCall::current();
    if (!call)
        return 0;
    call->pump();
    // A non-zero answer stops this statement alone. sqlite3_interrupt would
    // stop every statement of the connection and keep stopping new ones
    // while any other data set still has a statement open on it.
    return call->cancelled() ? 1 : 0;
}

int busy(void *, int attempts) {
    LongCall *call = LongCall::current();
    if (attempts * kBusyStepMs >= kBusyTimeoutMs || (call && call->cancelled()))
        return 0; // SQLITE_BUSY: "database is locked"
    sqlite3_sleep(kBusyStepMs);
    if (call)
        call->pump();
    return call && call->cancelled() ? 0 : 1;
}

void sendCancel(PGconn *conn) {
    // libpq opens a connection of its own to ask the server to stop.
    if (PGcancel *cancel = PQgetCancel(conn)) {
        char message[256];
        PQcancel(cancel, message, sizeof message);
        PQfreeCancel(cancel);
    }
}

} // namespace

void watchSqlite(sqlite3 *handle) {
    if (!handle)
        return;
    sqlite3_progress_handler(handle, kProgressSteps, &progress, nullptr);
    // Replaces the plain timeout Qt set, which sleeps without a pump.
    sqlite3_busy_handler(handle, &busy, nullptr);
}

void awaitPostgres(PGconn *conn) {
    LongCall *call = LongCall::current();
    if (!call || !conn)
        return;
    bool cancelSent = false;
    while (PQisBusy(conn)) {
        if (call->cancelled() && !cancelSent) {
            sendCancel(conn);
            cancelSent = true; // the server answers with an error result
        }
        pollfd socket{PQsocket(conn), POLLIN, 0};
        if (socket.fd < 0)
            return; // a broken connection: PQgetResult reports it
        const int ready = poll(&socket, 1, kSocketWaitMs);
        if (ready > 0 && !PQconsumeInput(conn))
            return; // the same
        call->pump();
    }
}

} // namespace velmoor::da::detail
