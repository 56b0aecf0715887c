#pragma once

#include "engine.h"
#include "row_feed.h"
#include "select_plan.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace velmoor::da {
class Database;
}

namespace velmoor::da::detail {

class RowSource;

// What a count found: the number of records and, for a table read in key
// order, the key before every 256th record (row -> key of the record
// before it), so that the row window reaches any record with one seek.
struct CountResult {
    bool ok = false;
    int count = 0;
    std::map<int, RowKey> keysBefore;
    QString error;
};

// Counts a data set's records on a thread and a connection of its own, so
// that the window's thread never waits for a count it did not ask to wait
// for. The connection is opened from the live one's parameters, as its
// engine takes them (Engine::countOpener).
class RecordCounter {
public:
    // Starts at once; done is called on the counter's thread when finished
    // (not when cancelled).
    RecordCounter(Database &db, const SelectPlan &plan, const QString &filter,
                  std::function<void(const CountResult &)> done);
    // Cancels a count still running and waits for the thread.
    ~RecordCounter();
    RecordCounter(const RecordCounter &) = delete;
    RecordCounter &operator=(const RecordCounter &) = delete;

    // Waits for the count; the result, also after done was called. Inside a
    // long call it pumps while it waits and raises Error when the call is
    // cancelled (the count runs on until the counter is destroyed).
    const CountResult &wait();
    bool finished() const { return finished_; }

    static constexpr int kEvery = 256;

private:
    void run();
    // Opens the count's connection and counts on it; closed under the
    // lock, so that cancelling never reaches a connection that is gone.
    void count();
    // One pass over the keys in reading order: the count and the key before
    // every 256th record at once.
    void scanKeys(RowSource &rows);
    // The key before every 256th record, picked on the server.
    void pickKeys(const std::function<std::unique_ptr<RowSource>(const QString &)> &open);
    // COUNT(*) over the statement, or reading it through where it cannot be
    // wrapped; open runs a statement on the counter's connection.
    int countRows(const std::function<std::unique_ptr<RowSource>(const QString &)> &open);

    SelectPlan plan_;
    QString filter_;
    std::unique_ptr<CountOpener> opener_;
    std::function<void(const CountResult &)> done_;
    CountResult result_;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> finished_{false};
    std::mutex doneLock_;
    std::condition_variable doneSignal_;
    // The open connection, so that cancelling can interrupt it.
    std::mutex connectionLock_;
    CountConnection *connection_ = nullptr;
    std::thread thread_;
};

} // namespace velmoor::da::detail
