#include "odbc_api.h"
#include "odbc_native.h"
#include "velmoor/dataaccess/long_call.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace velmoor::da::detail {

namespace {

// The longest the pumping thread sleeps before the pump runs again.
constexpr int kWaitStepMs = 10;

// What the probe and the waiting thread share: a stopped wait leaves the
// probe to end by itself, so the probe keeps this alive.
struct Probe {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
};

// Connects and disconnects on handles of its own, then says it is done.
// Touches nothing of the caller's: the string is its own copy.
void runProbe(const std::shared_ptr<Probe> &probe, const std::u16string &connectString,
              int loginTimeoutSeconds) {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) {
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
            SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT,
                              reinterpret_cast<SQLPOINTER>(SQLULEN(loginTimeoutSeconds)),
                              SQL_IS_UINTEGER);
            SQLSMALLINT length = 0;
            if (SQL_SUCCEEDED(SQLDriverConnectW(
                    dbc, nullptr,
                    reinterpret_cast<SQLWCHAR *>(const_cast<char16_t *>(connectString.c_str())),
                    SQL_NTS, nullptr, 0, &length, SQL_DRIVER_NOPROMPT)))
                SQLDisconnect(dbc);
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        }
        SQLFreeHandle(SQL_HANDLE_ENV, env);
    }
    const std::lock_guard<std::mutex> lock(probe->mutex);
    probe->done = true;
    probe->finished.notify_one();
}

} // namespace

ServerAnswer awaitOdbcServer(const QString &connectString, int loginTimeoutSeconds) {
    LongCall *call = LongCall::current();
    if (!call || LongCall::pumping())
        return ServerAnswer::Answered;
    auto probe = std::make_shared<Probe>();
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    std::thread(runProbe, probe,
                std::u16string(reinterpret_cast<const char16_t *>(connectString.utf16()),
                               size_t(connectString.size())),
                loginTimeoutSeconds)
        .detach();
    std::unique_lock<std::mutex> lock(probe->mutex);
    while (!probe->finished.wait_for(lock, std::chrono::milliseconds(kWaitStepMs),
                                     [&] { return probe->done; })) {
        lock.unlock();
        call->pump();
        if (call->cancelled())
            return ServerAnswer::Stopped; // the probe ends at its login timeout
        lock.lock();
    }
    // A probe that ran for its whole login timeout met a server that never
    // answered (a driver reports that in words of its own, if at all); one
    // that ended sooner met one that spoke, and the driver's own connect
    // follows.
    return Clock::now() - start >= std::chrono::seconds(loginTimeoutSeconds)
               ? ServerAnswer::TimedOut
               : ServerAnswer::Answered;
}

} // namespace velmoor::da::detail
