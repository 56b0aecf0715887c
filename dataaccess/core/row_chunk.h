#pragma once

#include "velmoor/dataaccess/field_type.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <vector>

namespace velmoor::da::detail {

// One value as the database delivered it: a number, or text or bytes kept
// in the chunk's buffer, so that reading a row allocates nothing per value.
struct Cell {
    // NumberText: a number kept as the database wrote it; its value is
    // parsed only when asked for, its text never has to be made again.
    // WrittenReal: a number whose text is its database's own rendering of
    // it (the chunk's RealWriter), made only when asked for (most records
    // are never shown as text).
    enum Kind : uint8_t { Null, Integer, Boolean, Real, NumberText, Text, Blob, WrittenReal };
    Kind kind = Null;
    uint32_t length = 0; // of the bytes: a single value stays far below 4 GB
    // Bytes live at `offset` in the chunk's buffer, which may pass 4 GB in
    // a chunk of large blobs: 64 bits, sharing the room of the number.
    union {
        qint64 integer;
        double real;
        qint64 offset;
    };
    Cell() : integer(0) {}
};

class RowChunk;

// A record in a chunk; valid while the chunk is kept.
class Row {
public:
    Row(const RowChunk *chunk, int index) : chunk_(chunk), index_(index) {}
    int columnCount() const;
    bool isNull(int column) const;
    QVariant value(int column) const;
    // The field's text value: see DataSet::fieldText.
    QString text(int column, FieldType type) const;
    // The text value as UTF-8: a view of the stored bytes, or of buffer
    // where the value has to be written out first. Inline for stored text,
    // which the export asks for millions of times.
    QByteArrayView utf8(int column, FieldType type, QByteArray &buffer) const;
    // Whether the text value equals (or begins with) the UTF-8 value, compared
    // on the stored bytes where the value is kept as text.
    bool textMatches(int column, FieldType type, const QByteArray &utf8, bool prefix) const;
    // A fingerprint of every value, so that a record read again can be told
    // from the one read before without keeping that one. Never 0.
    uint64_t digest() const;

private:
    friend class RowChunk;
    const Cell &cell(int column) const;
    QByteArrayView madeUtf8(const Cell &c, int column, FieldType type, QByteArray &buffer) const;
    const RowChunk *chunk_;
    int index_;
};

// Room for a number's text written by a RealWriter.
inline constexpr int kRealTextSize = 32;
// Writes the text of value into out (kRealTextSize bytes), as the database
// that delivered it writes it; its length.
using RealWriter = int (*)(double value, char *out);

// A run of consecutive records of a result, filled by a row source.
class RowChunk {
public:
    RowChunk(int columns, int expectedRows) : columns_(columns) {
        rows_.reserve(size_t(expectedRows));
        cells_.reserve(size_t(expectedRows) * size_t(columns));
    }
    RowChunk(const RowChunk &) = delete;
    RowChunk &operator=(const RowChunk &) = delete;

    int columns() const { return columns_; }
    int size() const { return int(rows_.size()); }
    const Row *row(int i) const { return i >= 0 && i < size() ? &rows_[size_t(i)] : nullptr; }

    // Filling, one record at a time: begin, then one add per column.
    void beginRow() { rows_.emplace_back(this, size()); }
    void addNull() { cells_.emplace_back(); }
    void addInteger(qint64 v, Cell::Kind kind = Cell::Integer) {
        Cell &c = cells_.emplace_back();
        c.kind = kind;
        c.integer = v;
    }
    // The rule for the text of the WrittenReal cells a source adds.
    void setRealWriter(RealWriter writer) { realWriter_ = writer; }
    void addReal(double v, Cell::Kind kind = Cell::Real) {
        Cell &c = cells_.emplace_back();
        c.kind = kind;
        c.real = v;
    }
    void addBytes(const char *data, qsizetype size, Cell::Kind kind) {
        Cell &c = cells_.emplace_back();
        c.kind = kind;
        c.offset = qint64(bytes_.size());
        c.length = uint32_t(size);
        // A vector's append is inlined; QByteArray's goes through insert().
        bytes_.insert(bytes_.end(), data, data + size);
    }
    // Drops the records after the first n (a source that read one too many).
    void truncate(int n);
    void clear() {
        rows_.clear();
        cells_.clear();
        std::vector<char>().swap(bytes_); // let go of the values, as a new chunk holds none
    }
    // Appends a copy of a record of another chunk with the same columns.
    void appendRow(const Row &row);
    // Room for the values of the records to come, so that filling the
    // buffer does not copy it again and again as it grows.
    void reserveBytes(qint64 n) { bytes_.reserve(size_t(n)); }
    qint64 valueBytes() const { return qint64(bytes_.size()); }
    // Bytes held: the cells and the values' buffer.
    qint64 bytes() const {
        return qint64(cells_.capacity() * sizeof(Cell) + rows_.capacity() * sizeof(Row)) +
               qint64(bytes_.capacity());
    }

private:
    friend class Row;
    int columns_;
    RealWriter realWriter_ = nullptr;
    std::vector<Row> rows_;
    std::vector<Cell> cells_;
    std::vector<char> bytes_;
};

inline const Cell &Row::cell(int column) const {
    return chunk_->cells_[size_t(index_) * size_t(chunk_->columns_) + size_t(column)];
}

inline QByteArrayView Row::utf8(int column, FieldType type, QByteArray &buffer) const {
    const Cell &c = cell(column);
    if (c.kind == Cell::Text || c.kind == Cell::NumberText)
        return QByteArrayView(chunk_->bytes_.data() + c.offset, c.length);
    return madeUtf8(c, column, type, buffer);
}

} // namespace velmoor::da::detail
