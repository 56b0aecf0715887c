#pragma once

#include <QElapsedTimer>

#include <functional>
#include <vector>

namespace velmoor::da {

// A stretch of database work that the caller's thread waits for, but that
// the user can watch and stop. While one is open on a thread, every wait of
// the layer on a database (a SQLite statement at work, a PostgreSQL result
// not yet there) calls the pump every few milliseconds, so that the window
// keeps painting; cancel() stops the statement under way: SQLite is
// interrupted (sqlite3_interrupt), PostgreSQL gets PQcancel, which libpq
// sends on a connection of its own. The statement then fails with the
// database's own message, and the connection takes the next one at once.
//
// While the pump runs, the databases are busy: the layer reads nothing for
// the views meanwhile (cells not in memory show empty and are repainted
// when the call ends, through DataChange::RowsReadable) and lets no data
// set go idle. The caller keeps commands away meanwhile, as a modal dialog
// would.
//
// Calls nest: one opened inside another adds nothing, the outer one pumps
// and cancels. The pump may cancel the call itself.
class LongCall {
public:
    using Pump = std::function<void(LongCall &)>;
    explicit LongCall(Pump pump);
    ~LongCall();
    LongCall(const LongCall &) = delete;
    LongCall &operator=(const LongCall &) = delete;

    // The open (outermost) call of this thread, or nullptr.
    static LongCall *current();
    // Whether the pump of this thread's call is running: the database the
    // call waits for must not be used now.
    static bool pumping();

    // Stops the statement under way and every one started later in the
    // call. Safe from the pump.
    void cancel();
    bool cancelled() const { return cancelled_; }
    // Milliseconds since the call was opened.
    qint64 elapsed() const { return clock_.elapsed(); }

    // Called by the layer from inside its waits: runs the pump when the last
    // run was long enough ago (kPumpEveryMs), never from inside itself.
    void pump();
    // Runs fn once the outermost call has ended.
    void afterwards(std::function<void()> fn);

    static constexpr qint64 kPumpEveryMs = 15;

private:
    Pump pump_;
    bool outer_;
    bool cancelled_ = false;
    bool inPump_ = false;
    QElapsedTimer clock_;
    qint64 lastPump_ = 0;
    std::vector<std::function<void()>> afterwards_;
};

} // namespace velmoor::da
