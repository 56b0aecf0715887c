#include "postgres_native.h"

#include "velmoor/dataaccess/error.h"
#include "velmoor/dataaccess/long_call.h"

#include <chrono>
#include <optional>
#include <poll.h>
#include <vector>

namespace velmoor::da::detail {

namespace {

// The longest a PostgreSQL wait sleeps before the pump runs again.
constexpr int kSocketWaitMs = 10;
// A stopped statement that still runs this long after its cancel is sent
// another one.
constexpr int kCancelAgainMs = 250;

} // namespace

void sendCancel(PGconn *conn) {
    // libpq opens a connection of its own to ask the server to stop.
    if (PGcancel *cancel = PQgetCancel(conn)) {
        char message[256];
        PQcancel(cancel, message, sizeof message);
        PQfreeCancel(cancel);
    }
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

} // namespace velmoor::da::detail
