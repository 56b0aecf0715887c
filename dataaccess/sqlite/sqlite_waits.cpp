#include "sqlite_native.h"

#include "velmoor/dataaccess/long_call.h"

namespace velmoor::da::detail {

namespace {

// Virtual-machine steps between two looks: a look costs a clock read at
// most, a thousandth of the work between them.
constexpr int kProgressSteps = 4000;
// Qt's QSQLITE waits this long for a lock before it reports the database
// busy; the stepped wait keeps that limit.
constexpr int kBusyTimeoutMs = 5000;
constexpr int kBusyStepMs = 10;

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

} // namespace

void watchSqlite(sqlite3 *handle) {
    if (!handle)
        return;
    sqlite3_progress_handler(handle, kProgressSteps, &progress, nullptr);
    // Replaces the plain timeout Qt set, which sleeps without a pump.
    sqlite3_busy_handler(handle, &busy, nullptr);
}
} // namespace velmoor::da::detail
