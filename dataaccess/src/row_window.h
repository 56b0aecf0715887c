#pragma once

#include "column_types.h"
#include "row_chunk.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <vector>

namespace velmoor::da {
class Database;
}

namespace velmoor::da::detail {

class RowSource;

// The rows of one result, read from a streaming statement in chunks as
// they are asked for. Only a bounded number of chunks stays in memory;
// going back to a chunk that was dropped runs the statement again from that
// row (the statement builder gives the statement for a starting row).
class RowWindow {
public:
    using StatementFrom = std::function<QString(int offset)>;

    // Runs the statement from row 0 and reads the first chunk. Raises Error
    // with kNoCursorMessage when the statement ran but returns no result set.
    RowWindow(Database &db, StatementFrom statement, QVariantList values);
    ~RowWindow();
    RowWindow(const RowWindow &) = delete;
    RowWindow &operator=(const RowWindow &) = delete;

    // Column names and types of the result (from the first execution).
    const QStringList &names() const { return names_; }
    const std::vector<ColumnType> &columns() const { return columns_; }

    // nullptr beyond the last row; valid until the next call.
    const Row *row(int index);
    // The number of rows once the stream reached its end, -1 before.
    int knownCount() const { return end_; }
    // Rows read from the first without a gap.
    int rowsRead() const;

    // Another statement needs the connection: stop streaming, keep the chunks.
    void park();
    // Forget every chunk (after rows changed), keeping the statement.
    void reset();

    static constexpr int kChunk = 256;
    // The first chunk starts with fewer rows: opening shows only a screenful.
    static constexpr int kFirstRows = 64;
    static constexpr size_t kMaxChunks = 64;

private:
    void restartAt(int row);
    void readChunk(int chunk);
    // Reads the rest of a chunk that was started with fewer rows.
    void completeChunk(int chunk, RowChunk &rows);
    void keep(int chunk, std::unique_ptr<RowChunk> rows);
    void stopStream();

    Database &db_;
    StatementFrom statement_;
    QVariantList values_;
    QStringList names_;
    std::vector<ColumnType> columns_;
    std::unique_ptr<RowSource> stream_;
    int streamNext_ = 0; // row number the stream delivers next
    int end_ = -1;
    std::map<int, std::unique_ptr<RowChunk>> chunks_;
    std::list<int> recent_; // most recent first
    // The chunk asked for last: walks and views ask for the same one many times.
    int lastChunk_ = -1;
    const RowChunk *last_ = nullptr;
};

} // namespace velmoor::da::detail
