/*
 * Counts a data set's records on a thread of its own, over a connection that its engine's opener
 * makes for it. The constructor starts run, which calls count, and count takes one of three ways:
 * COUNT(*) and then keys picked on the server, one key scan that counts and samples at once, or
 * COUNT(*) alone. The outcome goes into result_, and finished_ is set under doneLock_ before
 * waiters are woken, so wait reads result_ only after run has written it. The destructor sets
 * cancelled_ and cancels the open connection under connectionLock_ before joining, so a statement
 * in progress can be interrupted rather than waited out.
 */
#include "record_counter.h"

#include "database_state.h"
#include "row_source.h"
#include "sql_text.h"
#include "velmoor/dataaccess/database.h"
#include "velmoor/dataaccess/error.h"
#include "velmoor/dataaccess/long_call.h"

namespace velmoor::da::detail {

namespace {

// A blank filter adds nothing; any other filter is wrapped in parentheses so that it stays one
// condition whatever operators it holds.
QString whereFilter(const QString &filter) {
    return filter.trimmed().isEmpty() ? QString()
                                      : QStringLiteral(" WHERE (") + filter + QStringLiteral(")");
}

// The keys alone, in the order the data set reads the table.
QString keyScan(const SelectPlan &plan, const QString &filter) {
    const QString keys = plan.seekColumns.join(QStringLiteral(", "));
    return QStringLiteral("SELECT ") + keys + QStringLiteral(" FROM ") + plan.source +
           whereFilter(filter) + QStringLiteral(" ORDER BY ") + keys;
}

// Every 256th key picked on the server, so that only those cross the wire
// (where the engine says so); the count is a statement of its own.
QString keyPicks(const SelectPlan &plan, const QString &filter) {
    const QString keys = plan.seekColumns.join(QStringLiteral(", "));
    // row_number counts from 1 in key order, so velmoor_n % 256 = 0 keeps rows 256, 512 and so on;
    // velmoor_n comes first and the keys after it, the column order that pickKeys reads.
    return QStringLiteral("SELECT velmoor_n, ") + keys + QStringLiteral(" FROM (SELECT ") + keys +
           QStringLiteral(", row_number() OVER (ORDER BY ") + keys +
           QStringLiteral(") AS velmoor_n FROM ") + plan.source + whereFilter(filter) +
           QStringLiteral(") AS velmoor_i WHERE velmoor_n % ") +
           QString::number(RecordCounter::kEvery) + QStringLiteral(" = 0 ORDER BY velmoor_n");
}

} // namespace

RecordCounter::RecordCounter(Database &db, const SelectPlan &plan, const QString &filter,
                             std::function<void(const CountResult &)> done)
    : plan_(plan), filter_(filter), opener_(engineFor(db.kind()).countOpener(db, plan)),
      done_(std::move(done)) {
    thread_ = std::thread([this] { run(); });
}

RecordCounter::~RecordCounter() {
    // Set before interrupting, so that run skips done_ and the read loops stop at their next
    // chunk.
    cancelled_ = true;
    {
        std::lock_guard<std::mutex> lock(connectionLock_);
        if (connection_)
            connection_->cancel();
    }
    if (thread_.joinable())
        thread_.join();
    // Only after the join, since the thread's count still uses the opener.
    opener_.reset(); // a login it kept goes with it
}

const CountResult &RecordCounter::wait() {
    // Outside a long call, the join below is the whole wait.
    if (LongCall *call = LongCall::current()) {
        // Waited for in steps, so that the window paints and Stop answers.
        std::unique_lock<std::mutex> lock(doneLock_);
        while (!finished_) {
            if (call->cancelled())
                throw Error(QStringLiteral("The count was stopped"));
            // A timed wait wakes at least every kPumpEveryMs to check Stop; the lock is dropped
            // around pump so that run can set finished_ meanwhile.
            doneSignal_.wait_for(lock, std::chrono::milliseconds(LongCall::kPumpEveryMs));
            lock.unlock();
            call->pump();
            lock.lock();
        }
    }
    if (thread_.joinable())
        thread_.join();
    return result_;
}

void RecordCounter::run() {
    try {
        // ok is set only when count returned; a thrown error leaves ok false and its message in
        // error.
        count();
        result_.ok = true;
    } catch (const Error &e) {
        result_.error = e.message();
    } catch (const std::exception &e) {
        result_.error = QString::fromLocal8Bit(e.what());
    }
    {
        std::lock_guard<std::mutex> lock(doneLock_);
        finished_ = true;
    }
    doneSignal_.notify_all();
    // Runs on the counter's thread after finished_ is set, so a waiter may already have returned.
    if (!cancelled_ && done_)
        done_(result_);
}

void RecordCounter::count() {
    std::unique_ptr<CountConnection> connection = opener_->connect();
    {
        std::lock_guard<std::mutex> lock(connectionLock_);
        // Published under the lock, so the destructor's cancel sees either this connection or
        // none.
        connection_ = connection.get();
    }
    // Clears the pointer and closes the connection under the same lock; run on success and before
    // any rethrow.
    const auto release = [&] {
        std::lock_guard<std::mutex> lock(connectionLock_);
        connection_ = nullptr;
        connection.reset();
    };
    const auto open = [&](const QString &sql) { return connection->open(sql, plan_.values); };
    try {
        if (opener_->picksKeysOnServer()) {
            result_.count = countRows(open);
            // Picks only with key columns, no cancel, and at least 256 records, since fewer give
            // no row to pick.
            if (!plan_.seekColumns.isEmpty() && !cancelled_ && result_.count >= kEvery)
                pickKeys(open);
        } else if (!plan_.seekColumns.isEmpty()) {
            // An index scan for a rowid or a key.
            scanKeys(*open(keyScan(plan_, filter_)));
        } else {
            result_.count = countRows(open);
        }
    } catch (...) {
        release();
        throw;
    }
    release();
}

void RecordCounter::pickKeys(
    const std::function<std::unique_ptr<RowSource>(const QString &)> &open) {
    auto rows = open(keyPicks(plan_, filter_));
    // One column more than the keys: velmoor_n sits in column 0.
    RowChunk chunk(int(plan_.seekColumns.size()) + 1, kEvery);
    bool more = true;
    while (more && !cancelled_) {
        chunk.clear();
        more = rows->read(chunk, kEvery, qint64(1) << 30);
        for (int r = 0; r < chunk.size(); ++r) {
            RowKey key;
            for (int i = 1; i < chunk.columns(); ++i)
                key << chunk.row(r)->value(i);
            // The server's row number is the map's index; the key is columns 1 onwards.
            result_.keysBefore.emplace(chunk.row(r)->value(0).toInt(), key);
        }
    }
}

void RecordCounter::scanKeys(RowSource &rows) {
    RowChunk chunk(int(plan_.seekColumns.size()), kEvery);
    int n = 0;
    bool more = true;
    while (more && !cancelled_) {
        chunk.clear();
        more = rows.read(chunk, kEvery, qint64(1) << 30);
        n += chunk.size();
        // Only a full chunk with more to come adds a key, so n is then a multiple of 256: after
        // the second chunk n = 512 and the key is record 512's, the chunk's last row.
        if (chunk.size() == kEvery && more) {
            RowKey key;
            for (int i = 0; i < chunk.columns(); ++i)
                key << chunk.row(kEvery - 1)->value(i);
            result_.keysBefore.emplace(n, key);
        }
    }
    result_.count = n;
}

int RecordCounter::countRows(
    const std::function<std::unique_ptr<RowSource>(const QString &)> &open) {
    std::unique_ptr<RowSource> rows;
    try {
        rows = open(countStatement(plan_, filter_));
    } catch (const Error &) {
        // A statement that cannot be wrapped in a count (PRAGMA, SHOW, a
        // script): read it through.
        rows.reset();
        // A cancelled count rethrows instead of starting a full read.
        if (cancelled_)
            throw;
        auto all = open(readStatement(plan_, filter_));
        RowChunk chunk(int(all->names().size()), kEvery);
        int n = 0;
        bool more = true;
        while (more && !cancelled_) {
            chunk.clear();
            more = all->read(chunk, kEvery, qint64(1) << 30);
            n += chunk.size();
        }
        return n;
    }
    RowChunk chunk(1, 1);
    rows->read(chunk, 1, qint64(1) << 30);
    // No row back gives 0.
    return chunk.size() == 1 ? chunk.row(0)->value(0).toInt() : 0;
}

} // namespace velmoor::da::detail
