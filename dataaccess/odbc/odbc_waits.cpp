#include "odbc_native.h"

#include "odbc_api.h"
#include "velmoor/dataaccess/error.h"
#include "velmoor/dataaccess/long_call.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace velmoor::da::detail {

namespace {

// The longest the pump waits for the statement before it runs again.
constexpr int kPumpWaitMs = 10;

} // namespace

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
    while (!finished.wait_for(lock, std::chrono::milliseconds(kPumpWaitMs), [&] { return done; })) {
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
