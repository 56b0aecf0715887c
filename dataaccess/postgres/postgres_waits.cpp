#include "core/driver_waits.h"

#include "velmoor/dataaccess/error.h"
#include "velmoor/dataaccess/long_call.h"

#include <sql.h>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <poll.h>
#include <thread>
#include <vector>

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
// A stopped statement that still runs this long after its cancel is sent
// another one.
constexpr int kCancelAgainMs = 250;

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
    // The server answers a cancel with an error result. A cancel that
    // arrives before the server has begun the statement (sent right after
    // it, in a call already stopped) is lost, so it is sent again while the
    // statement still runs.
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> cancelSent;
    while (PQisBusy(conn)) {
        if (call->cancelled() && (!cancelSent || Clock::now() - *cancelSent >=
                                                     std::chrono::milliseconds(kCancelAgainMs))) {
            sendCancel(conn);
            cancelSent = Clock::now();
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

ServerAnswer awaitPostgresServer(const QList<QPair<QByteArray, QByteArray>> &params,
                                 int timeoutSeconds) {
    LongCall *call = LongCall::current();
    if (!call || LongCall::pumping())
        return ServerAnswer::Answered;
    std::vector<const char *> keywords, values;
    for (const auto &[keyword, value] : params) {
        keywords.push_back(keyword.constData());
        values.push_back(value.constData());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    PGconn *conn = PQconnectStartParams(keywords.data(), values.data(), 0);
    if (!conn)
        return ServerAnswer::Answered; // no memory: the driver's connect says so
    // libpq's connect_timeout holds only for its blocking connect: the
    // non-blocking one keeps the time itself.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
    ServerAnswer answer = ServerAnswer::Answered;
    PostgresPollingStatusType state = PGRES_POLLING_WRITING;
    while (PQstatus(conn) != CONNECTION_BAD && state != PGRES_POLLING_OK &&
           state != PGRES_POLLING_FAILED) {
        if (call->cancelled()) {
            answer = ServerAnswer::Stopped;
            break;
        }
        if (Clock::now() >= deadline) {
            answer = ServerAnswer::TimedOut;
            break;
        }
        pollfd socket{PQsocket(conn), short(state == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        if (socket.fd < 0)
            break;
        const int ready = poll(&socket, 1, kSocketWaitMs);
        if (ready != 0) // ready, or an error that the next step reports
            state = PQconnectPoll(conn);
        call->pump();
    }
    PQfinish(conn);
    return answer;
}

void awaitOdbc(void *statement, const std::function<void()> &work) {
    LongCall *call = LongCall::current();
    // Inside the pump the databases are not used; a statement reached from
    // there runs as it always did.
    if (!call || LongCall::pumping()) {
        work();
        return;
    }
    // Many short reads in a row (a walk far into a result) wait on no single
    // one long enough to pump: the pump runs between them when it is due.
    call->pump();
    // A cancelled call stops every statement started later in it.
    if (call->cancelled())
        throw Error(QStringLiteral("The statement was stopped"));
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::exception_ptr error;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        const std::lock_guard<std::mutex> lock(mutex);
        done = true;
        finished.notify_one();
    });
    bool cancelSent = false;
    std::unique_lock<std::mutex> lock(mutex);
    while (
        !finished.wait_for(lock, std::chrono::milliseconds(kSocketWaitMs), [&] { return done; })) {
        lock.unlock();
        call->pump();
        if (call->cancelled() && !cancelSent) {
            SQLCancel(static_cast<SQLHSTMT>(statement));
            cancelSent = true; // the driver fails the statement in its words
        }
        lock.lock();
    }
    lock.unlock();
    worker.join();
    if (error)
        std::rethrow_exception(error);
}

} // namespace velmoor::da::detail
