#include "row_window.h"

#include "database_state.h"
#include "row_source.h"
#include "velmoor/dataaccess/database.h"
#include "velmoor/dataaccess/error.h"

namespace velmoor::da::detail {

std::unique_ptr<RowSource> openRowSource(Database &db, const QString &sql,
                                         const QVariantList &values) {
    if (!db.connected())
        throw Error(QStringLiteral("Database %1 is not connected").arg(db.databaseName()));
    if (db.kind() == DatabaseKind::PostgreSQL)
        return openPostgresRows(db, sql, values);
    return openSqliteRows(db, sql, values);
}

RowWindow::RowWindow(Database &db, StatementFrom statement, QVariantList values)
    : db_(db), statement_(std::move(statement)), values_(std::move(values)) {
    restartAt(0);
    names_ = stream_->names();
    columns_ = stream_->columns();
    try {
        readChunk(0);
    } catch (...) {
        stopStream();
        throw;
    }
}

RowWindow::~RowWindow() {
    stopStream();
}

void RowWindow::restartAt(int row) {
    stopStream();
    claimConnection(db_, this, false);
    stream_ = openRowSource(db_, statement_(row), values_);
    streamNext_ = row;
    stateOf(db_).streaming = this;
}

void RowWindow::stopStream() {
    stream_.reset(); // a PostgreSQL stream cancels what the server has not sent yet
    releaseConnection(db_, this);
}

void RowWindow::park() {
    stopStream();
}

void RowWindow::reset() {
    stopStream();
    lastChunk_ = -1;
    last_ = nullptr;
    chunks_.clear();
    recent_.clear();
    end_ = -1;
}

void RowWindow::readChunk(int chunk) {
    const int start = chunk * kChunk;
    // A walk comes here from a first chunk that was started short.
    if (auto prev = chunks_.find(chunk - 1); prev != chunks_.end() && stream_ &&
                                             prev->second->size() < kChunk &&
                                             streamNext_ == start - kChunk + prev->second->size())
        completeChunk(chunk - 1, *prev->second);
    if (end_ >= 0 && start >= end_)
        return;
    // Going back, or far ahead, is cheaper by a new statement than by stepping.
    if (!stream_ || streamNext_ > start || start - streamNext_ > 16 * kChunk)
        restartAt(start);
    const int columns = int(names_.size());
    bool more = true;
    while (more && streamNext_ < start) {
        RowChunk skipped(columns, 0);
        const int before = streamNext_;
        more = stream_->read(skipped, std::min(kChunk, start - streamNext_));
        streamNext_ = before + skipped.size();
    }
    auto rows = std::make_unique<RowChunk>(columns, kChunk);
    if (more)
        more = stream_->read(*rows, chunk == 0 ? kFirstRows : kChunk);
    streamNext_ += rows->size();
    if (!more) {
        end_ = streamNext_;
        stopStream();
    }
    if (rows->size() > 0)
        keep(chunk, std::move(rows));
}

void RowWindow::completeChunk(int chunk, RowChunk &rows) {
    const int next = chunk * kChunk + rows.size();
    if (!stream_ || streamNext_ != next)
        restartAt(next);
    // Doubling: a view that shows a few more rows reads a few more.
    const bool more = stream_->read(rows, std::min(kChunk - rows.size(), std::max(rows.size(), 1)));
    streamNext_ = chunk * kChunk + rows.size();
    if (!more) {
        end_ = streamNext_;
        stopStream();
    }
}

void RowWindow::keep(int chunk, std::unique_ptr<RowChunk> rows) {
    if (chunk == lastChunk_) {
        lastChunk_ = -1;
        last_ = nullptr;
    }
    chunks_[chunk] = std::move(rows);
    recent_.remove(chunk);
    recent_.push_front(chunk);
    while (recent_.size() > kMaxChunks) {
        if (recent_.back() == lastChunk_) {
            lastChunk_ = -1;
            last_ = nullptr;
        }
        chunks_.erase(recent_.back());
        recent_.pop_back();
    }
}

int RowWindow::rowsRead() const {
    int n = 0;
    for (auto it = chunks_.find(0); it != chunks_.end() && it->first == n / kChunk;
         ++it) {
        n += it->second->size();
        if (it->second->size() < kChunk)
            break;
    }
    return n;
}

const Row *RowWindow::row(int index) {
    if (index < 0 || (end_ >= 0 && index >= end_))
        return nullptr;
    const int chunk = index / kChunk;
    const int at = index - chunk * kChunk;
    if (chunk == lastChunk_ && at < last_->size())
        return last_->row(at);
    auto it = chunks_.find(chunk);
    if (it != chunks_.end() && at >= it->second->size() && it->second->size() < kChunk) {
        completeChunk(chunk, *it->second);
        if (end_ >= 0 && index >= end_)
            return nullptr;
    }
    if (it == chunks_.end()) {
        readChunk(chunk);
        it = chunks_.find(chunk);
        if (it == chunks_.end())
            return nullptr;
    } else if (recent_.front() != chunk) {
        recent_.remove(chunk);
        recent_.push_front(chunk);
    }
    lastChunk_ = chunk;
    last_ = it->second.get();
    return last_->row(at);
}

} // namespace velmoor::da::detail
