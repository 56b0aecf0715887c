#include "row_window.h"

#include "database_state.h"
#include "driver_handles.h"
#include "velmoor/dataaccess/database.h"
#include "velmoor/dataaccess/error.h"

#include <QSqlError>

namespace velmoor::da::detail {

namespace {

// Stops a PostgreSQL statement that is still sending rows, so that dropping
// the stream does not wait for (and read) the rest of a large result.
void cancelServerSide(const QSqlDatabase &connection) {
    PGconn *conn = postgresConnection(connection);
    if (!conn || PQtransactionStatus(conn) != PQTRANS_ACTIVE)
        return;
    if (PGcancel *cancel = PQgetCancel(conn)) {
        char message[256];
        PQcancel(cancel, message, sizeof message);
        PQfreeCancel(cancel);
    }
}

} // namespace

RowWindow::RowWindow(Database &db, StatementFrom statement, QVariantList values,
                     const std::function<void(const QSqlQuery &)> &inspect)
    : db_(db), statement_(std::move(statement)), values_(std::move(values)) {
    restartAt(0);
    if (!stream_->isSelect()) {
        // It ran, but it gives no rows to browse.
        stopStream();
        throw Error(QString::fromLatin1(kNoCursorMessage));
    }
    record_ = stream_->record();
    if (inspect)
        inspect(*stream_);
    readChunk(0);
}

RowWindow::~RowWindow() {
    try {
        stopStream();
    } catch (...) {
    }
}

void RowWindow::restartAt(int row) {
    stopStream();
    auto query = runStatement(db_, statement_(row), values_, false, this, true);
    stream_ = std::make_unique<QSqlQuery>(std::move(query));
    streamNext_ = row;
    if (db_.kind() == DatabaseKind::PostgreSQL)
        stateOf(db_).streaming = this;
}

void RowWindow::stopStream() {
    if (!stream_)
        return;
    if (db_.kind() == DatabaseKind::PostgreSQL && end_ < 0 && db_.connected())
        cancelServerSide(db_.connection());
    stream_.reset();
    releaseConnection(db_, this);
}

void RowWindow::park() {
    stopStream();
}

void RowWindow::reset() {
    stopStream();
    chunks_.clear();
    recent_.clear();
    end_ = -1;
}

void RowWindow::readChunk(int chunk) {
    const int start = chunk * kChunk;
    // Going back, or far ahead, is cheaper by a new statement than by stepping.
    if (!stream_ || streamNext_ > start || start - streamNext_ > 16 * kChunk)
        restartAt(start);
    const int columns = record_.count();
    while (streamNext_ < start) {
        if (!stream_->next())
            break;
        ++streamNext_;
    }
    std::vector<Row> rows;
    rows.reserve(kChunk);
    bool more = streamNext_ == start;
    while (more && int(rows.size()) < kChunk) {
        more = stream_->next();
        if (!more)
            break;
        Row r(static_cast<size_t>(columns));
        for (int i = 0; i < columns; ++i)
            r[size_t(i)] = stream_->value(i);
        rows.push_back(std::move(r));
        ++streamNext_;
    }
    if (!more) {
        const QSqlError error = stream_->lastError();
        if (error.isValid())
            throw Error(errorText(error));
        end_ = streamNext_;
        stopStream();
    }
    if (!rows.empty())
        keep(chunk, std::move(rows));
}

void RowWindow::keep(int chunk, std::vector<Row> rows) {
    chunks_[chunk] = std::move(rows);
    recent_.remove(chunk);
    recent_.push_front(chunk);
    while (recent_.size() > kMaxChunks) {
        chunks_.erase(recent_.back());
        recent_.pop_back();
    }
}

const Row *RowWindow::row(int index) {
    if (index < 0 || (end_ >= 0 && index >= end_))
        return nullptr;
    const int chunk = index / kChunk;
    auto it = chunks_.find(chunk);
    if (it == chunks_.end()) {
        readChunk(chunk);
        it = chunks_.find(chunk);
        if (it == chunks_.end())
            return nullptr;
    } else if (recent_.front() != chunk) {
        recent_.remove(chunk);
        recent_.push_front(chunk);
    }
    const size_t at = size_t(index - chunk * kChunk);
    return at < it->second.size() ? &it->second[at] : nullptr;
}

} // namespace velmoor::da::detail
