#include "record_counter.h"

#include "database_state.h"
#include "driver_handles.h"
#include "sqlite/local_tables.h"
#include "odbc/odbc_api.h"
#include "row_source.h"
#include "sql_text.h"
#include "velmoor/dataaccess/database.h"
#include "velmoor/dataaccess/error.h"
#include "velmoor/dataaccess/long_call.h"

namespace velmoor::da::detail {

namespace {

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

// PostgreSQL picks every 256th key on the server, so that only those cross
// the wire; the count is a statement of its own.
QString keyPicks(const SelectPlan &plan, const QString &filter) {
    const QString keys = plan.seekColumns.join(QStringLiteral(", "));
    return QStringLiteral("SELECT velmoor_n, ") + keys + QStringLiteral(" FROM (SELECT ") + keys +
           QStringLiteral(", row_number() OVER (ORDER BY ") + keys +
           QStringLiteral(") AS velmoor_n FROM ") + plan.source + whereFilter(filter) +
           QStringLiteral(") AS velmoor_i WHERE velmoor_n % ") +
           QString::number(RecordCounter::kEvery) + QStringLiteral(" = 0 ORDER BY velmoor_n");
}

} // namespace

RecordCounter::RecordCounter(Database &db, const SelectPlan &plan, const QString &filter,
                             std::function<void(const CountResult &)> done)
    : plan_(plan), filter_(filter), postgres_(db.kind() == DatabaseKind::PostgreSQL),
      odbc_(db.kind() == DatabaseKind::ODBC), done_(std::move(done)) {
    if (odbc_) {
        odbcLogin_ = stateOf(db).odbcLogin;
        if (odbcLogin_.isEmpty())
            throwNotConnected(db);
    } else if (postgres_) {
        PGconn *live = postgresConnection(db.connection());
        if (!live)
            throwNotConnected(db);
        // Every parameter the live connection used, the password included:
        // a login typed into the prompt is nowhere else.
        PQconninfoOption *options = PQconninfo(live);
        QByteArray serverOptions;
        for (PQconninfoOption *o = options; o && o->keyword; ++o)
            if (o->val && *o->val) {
                if (qstrcmp(o->keyword, "options") == 0) {
                    serverOptions = o->val;
                    continue;
                }
                pgKeys_.emplace_back(o->keyword);
                pgValues_.emplace_back(o->val);
            }
        PQconninfoFree(options);
        // Read-only: a count runs the user's statement, and a write hidden
        // in it (a function with side effects) must fail, not happen again.
        // Without synchronised scans, so that the count's scan of a large
        // table never sets where the data set's next reading starts.
        pgKeys_.emplace_back("options");
        pgValues_.emplace_back(serverOptions +
                               " -c default_transaction_read_only=on -c synchronize_seqscans=off");
    } else {
        sqlite3 *live = sqliteConnection(db.connection());
        const char *file = live ? sqlite3_db_filename(live, "main") : nullptr;
        if (stateOf(db).local && live) {
            // Local files: the counter's own in-memory database makes the
            // same tables over the same files.
            // Only the files this plan reads: others may be gone by now.
            for (const QString &path : stateOf(db).localTables)
                if (plan.source.contains(db.quoteIdentifier(path)))
                    localTables_ << path;
            localFolder_ = stateOf(db).localFolder;
            sqliteFile_ = ":memory:";
            local_ = true;
        } else {
            if (!file || !*file)
                throwNotConnected(db);
            sqliteFile_ = file;
        }
    }
    thread_ = std::thread([this] { run(); });
}

RecordCounter::~RecordCounter() {
    cancelled_ = true;
    {
        std::lock_guard<std::mutex> lock(handleLock_);
        if (handle_ && postgres_) {
            if (PGcancel *cancel = PQgetCancel(static_cast<PGconn *>(handle_))) {
                char message[256];
                PQcancel(cancel, message, sizeof message);
                PQfreeCancel(cancel);
            }
        } else if (handle_ && odbc_) {
            // The driver stops the statement running on the counter's thread.
            SQLCancel(static_cast<SQLHSTMT>(handle_));
        } else if (handle_) {
            sqlite3_interrupt(static_cast<sqlite3 *>(handle_));
        }
    }
    if (thread_.joinable())
        thread_.join();
    for (QByteArray &v : pgValues_)
        v.fill('\0');
    odbcLogin_.fill(u'\0');
}

const CountResult &RecordCounter::wait() {
    if (LongCall *call = LongCall::current()) {
        // Waited for in steps, so that the window paints and Stop answers.
        std::unique_lock<std::mutex> lock(doneLock_);
        while (!finished_) {
            if (call->cancelled())
                throw Error(QStringLiteral("The count was stopped"));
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
        odbc_ ? countOdbc() : postgres_ ? countPostgres() : countSqlite();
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
    if (!cancelled_ && done_)
        done_(result_);
}

void RecordCounter::useConnection(void *handle, const std::function<void()> &close,
                                  const std::function<void()> &work) {
    {
        std::lock_guard<std::mutex> lock(handleLock_);
        handle_ = handle;
    }
    // Closed under the lock, so that cancelling never interrupts a handle
    // that is gone.
    const auto release = [&] {
        std::lock_guard<std::mutex> lock(handleLock_);
        handle_ = nullptr;
        close();
    };
    try {
        work();
    } catch (...) {
        release();
        throw;
    }
    release();
}

void RecordCounter::countSqlite() {
    sqlite3 *handle = nullptr;
    // Read-only, so that a count can never create or change the file. The
    // local tables' database is in memory and must take their definitions;
    // the tables themselves are read-only there.
    const bool local = local_;
    const int flags = local ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX
                            : SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(sqliteFile_.constData(), &handle, flags, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(handle));
        sqlite3_close(handle);
        throw Error(message);
    }
    QString prepareError;
    if (local &&
        prepareLocalConnection(handle, localTables_, localFolder_, prepareError) != SQLITE_OK) {
        sqlite3_close(handle);
        throw Error(prepareError);
    }
    useConnection(
        handle, [handle] { sqlite3_close(handle); },
        [&] {
            if (!plan_.seekColumns.isEmpty()) {
                // An index scan for a rowid or a key.
                scanKeys(*openSqliteRows(handle, keyScan(plan_, filter_), plan_.values));
            } else {
                result_.count = countRows(
                    [&](const QString &sql) { return openSqliteRows(handle, sql, plan_.values); });
            }
        });
}

void RecordCounter::countPostgres() {
    std::vector<const char *> keys, values;
    for (size_t i = 0; i < pgKeys_.size(); ++i) {
        keys.push_back(pgKeys_[i].constData());
        values.push_back(pgValues_[i].constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    PGconn *conn = PQconnectdbParams(keys.data(), values.data(), 0);
    if (PQstatus(conn) != CONNECTION_OK) {
        const QString message = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        PQfinish(conn);
        throw Error(message);
    }
    const auto open = [&](const QString &sql) { return openPostgresRows(conn, sql, plan_.values); };
    useConnection(
        conn, [conn] { PQfinish(conn); },
        [&] {
            result_.count = countRows(open);
            if (!plan_.seekColumns.isEmpty() && !cancelled_ && result_.count >= kEvery) {
                auto rows = open(keyPicks(plan_, filter_));
                RowChunk chunk(int(plan_.seekColumns.size()) + 1, kEvery);
                bool more = true;
                while (more && !cancelled_) {
                    chunk.clear();
                    more = rows->read(chunk, kEvery, qint64(1) << 30);
                    for (int r = 0; r < chunk.size(); ++r) {
                        RowKey key;
                        for (int i = 1; i < chunk.columns(); ++i)
                            key << chunk.row(r)->value(i);
                        result_.keysBefore.emplace(chunk.row(r)->value(0).toInt(), key);
                    }
                }
            }
        });
}

void RecordCounter::scanKeys(RowSource &rows) {
    RowChunk chunk(int(plan_.seekColumns.size()), kEvery);
    int n = 0;
    bool more = true;
    while (more && !cancelled_) {
        chunk.clear();
        more = rows.read(chunk, kEvery, qint64(1) << 30);
        n += chunk.size();
        if (chunk.size() == kEvery && more) {
            RowKey key;
            for (int i = 0; i < chunk.columns(); ++i)
                key << chunk.row(kEvery - 1)->value(i);
            result_.keysBefore.emplace(n, key);
        }
    }
    result_.count = n;
}

void RecordCounter::countOdbc() {
    OdbcConnection conn(odbcLogin_);
    // Each statement is told to the destructor while it exists, so that a
    // cancel reaches the one running.
    const StatementWatch watch = [this](void *statement) {
        std::lock_guard<std::mutex> lock(handleLock_);
        handle_ = statement;
    };
    const auto open = [&](const QString &sql) {
        return openOdbcRows(conn.handle(), sql, plan_.values, watch);
    };
    if (cancelled_)
        return;
    if (!plan_.seekColumns.isEmpty())
        scanKeys(*open(keyScan(plan_, filter_)));
    else
        result_.count = countRows(open);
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
    return chunk.size() == 1 ? chunk.row(0)->value(0).toInt() : 0;
}

} // namespace velmoor::da::detail
