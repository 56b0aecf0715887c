#pragma once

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
// for. The connection is opened from the live one's parameters (SQLite: the
// same file, read-only; PostgreSQL: the same server, database and login,
// the password taken from the live connection and kept nowhere; ODBC: the
// live connection's string, login included).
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
    // Runs work while cancelling can reach the open connection, then closes it.
    void useConnection(void *handle, const std::function<void()> &close,
                       const std::function<void()> &work);
    void countSqlite();
    void countPostgres();
    // ODBC: a connection of its own by the live one's connection string.
    void countOdbc();
    // One pass over the keys in reading order: the count and the key before
    // every 256th record at once.
    void scanKeys(RowSource &rows);
    // COUNT(*) over the statement, or reading it through where it cannot be
    // wrapped; open runs a statement on the counter's connection.
    int countRows(const std::function<std::unique_ptr<RowSource>(const QString &)> &open);

    SelectPlan plan_;
    QString filter_;
    bool postgres_ = false;
    bool odbc_ = false;
    QString odbcLogin_;
    QByteArray sqliteFile_;
    bool local_ = false;
    QStringList localTables_; // the local database's files, made again on the counter's connection
    QString localFolder_;     // a STANDARD alias's folder, where those are file names
    std::vector<QByteArray> pgKeys_, pgValues_;
    std::function<void(const CountResult &)> done_;
    CountResult result_;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> finished_{false};
    std::mutex doneLock_;
    std::condition_variable doneSignal_;
    // The running connection, so that cancelling can interrupt it.
    std::mutex handleLock_;
    void *handle_ = nullptr;
    std::thread thread_;
};

} // namespace velmoor::da::detail
