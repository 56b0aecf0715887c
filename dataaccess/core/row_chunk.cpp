#include "row_chunk.h"

#include <QHashFunctions>

#include <charconv>

namespace velmoor::da::detail {

void RowChunk::truncate(int n) {
    if (n >= size())
        return;
    rows_.erase(rows_.begin() + n, rows_.end());
    cells_.resize(size_t(n) * size_t(columns_));
}

void RowChunk::appendRow(const Row &row) {
    beginRow();
    for (int i = 0; i < columns_; ++i) {
        const Cell &c = row.cell(i);
        if (c.kind == Cell::Text || c.kind == Cell::Blob || c.kind == Cell::NumberText)
            addBytes(row.chunk_->bytes_.data() + c.offset, c.length, c.kind);
        else
            cells_.push_back(c);
        if (c.kind == Cell::WrittenReal)
            realWriter_ = row.chunk_->realWriter_;
    }
}

int Row::columnCount() const {
    return chunk_->columns_;
}

// The cells' kinds and numbers (a byte value's length in the number's
// place) mixed one by one, then the row's bytes hashed at once: a row's byte
// values lie one after the other in the chunk's buffer, and their lengths,
// mixed in, tell where each ends. One hash call per row instead of one per
// value, as the window computes this for every record it reads.
uint64_t Row::digest() const {
    const Cell *cells = &cell(0);
    uint64_t h = 0x9e3779b97f4a7c15u;
    qint64 first = -1;
    qint64 end = 0;
    for (int i = 0; i < chunk_->columns_; ++i) {
        const Cell &c = cells[i];
        uint64_t v = 0;
        if (c.kind == Cell::Text || c.kind == Cell::Blob || c.kind == Cell::NumberText) {
            v = c.length;
            if (first < 0)
                first = c.offset;
            end = c.offset + c.length;
        } else if (c.kind != Cell::Null) {
            v = uint64_t(c.integer); // a real's bits share the room
        }
        // A multiply and a shift spread each input over the whole word.
        h = (h ^ (v + uint64_t(c.kind) * 0x100000001b3u)) * 0xff51afd7ed558ccdu;
        h ^= h >> 32;
    }
    if (first >= 0)
        h = qHashBits(chunk_->bytes_.data() + first, size_t(end - first), size_t(h));
    return h | 1;
}

bool Row::isNull(int column) const {
    return cell(column).kind == Cell::Null;
}

QVariant Row::value(int column) const {
    const Cell &c = cell(column);
    // Only byte cells have an offset; the number's room means nothing as one.
    const bool bytes = c.kind == Cell::Text || c.kind == Cell::Blob || c.kind == Cell::NumberText;
    const char *data = bytes ? chunk_->bytes_.data() + c.offset : nullptr;
    switch (c.kind) {
    case Cell::Null:
        return {};
    case Cell::Integer:
        return QVariant(c.integer);
    case Cell::Boolean:
        return QVariant(c.integer != 0);
    case Cell::Real:
    case Cell::WrittenReal:
        return QVariant(c.real);
    case Cell::NumberText: {
        const QByteArray number = QByteArray::fromRawData(data, c.length);
        bool integer = false;
        const qlonglong n = number.toLongLong(&integer);
        return integer ? QVariant(n) : QVariant(number.toDouble());
    }
    case Cell::Text:
        return QString::fromUtf8(data, c.length);
    case Cell::Blob:
        return QByteArray(data, c.length);
    }
    return {};
}

QString Row::text(int column, FieldType type) const {
    const Cell &c = cell(column);
    // Only byte cells have an offset; the number's room means nothing as one.
    const bool bytes = c.kind == Cell::Text || c.kind == Cell::Blob || c.kind == Cell::NumberText;
    const char *data = bytes ? chunk_->bytes_.data() + c.offset : nullptr;
    switch (c.kind) {
    case Cell::Null:
        return {};
    case Cell::Integer:
        if (type == ftBoolean)
            return c.integer ? QStringLiteral("True") : QStringLiteral("False");
        return QString::number(c.integer);
    case Cell::Boolean:
        return c.integer ? QStringLiteral("True") : QStringLiteral("False");
    case Cell::Real:
        return QString::number(c.real, 'g', 15);
    case Cell::WrittenReal: {
        char text[kRealTextSize];
        return QString::fromLatin1(text, chunk_->realWriter_(c.real, text));
    }
    case Cell::NumberText:
        // Digits, sign, point and exponent only: no UTF-8 decoding needed.
        return QString::fromLatin1(data, c.length);
    case Cell::Text:
        return QString::fromUtf8(data, c.length);
    case Cell::Blob:
        // Raw content: one character per byte, so that no byte is lost.
        return QString::fromLatin1(data, c.length);
    }
    return {};
}

} // namespace velmoor::da::detail

namespace velmoor::da::detail {

bool Row::textMatches(int column, FieldType type, const QByteArray &utf8, bool prefix) const {
    const Cell &c = cell(column);
    if (c.kind == Cell::Text || c.kind == Cell::NumberText) {
        const QByteArrayView bytes(chunk_->bytes_.data() + c.offset, c.length);
        return prefix ? bytes.startsWith(utf8) : bytes == utf8;
    }
    const QString text = this->text(column, type);
    const QString value = QString::fromUtf8(utf8);
    return prefix ? text.startsWith(value) : text == value;
}

} // namespace velmoor::da::detail

namespace velmoor::da::detail {

namespace {

// Writes a number's text into buffer's own room, kept from value to value:
// the export asks for millions of them.
template <typename Write> QByteArrayView intoBuffer(QByteArray &buffer, Write write) {
    if (buffer.size() < kRealTextSize)
        buffer.resize(kRealTextSize);
    char *to = buffer.data();
    return QByteArrayView(to, write(to, to + kRealTextSize) - to);
}

} // namespace

QByteArrayView Row::madeUtf8(const Cell &c, int column, FieldType type, QByteArray &buffer) const {
    switch (c.kind) {
    case Cell::Null:
        return {};
    case Cell::Integer:
        if (type != ftBoolean)
            return intoBuffer(
                buffer, [&](char *to, char *end) { return std::to_chars(to, end, c.integer).ptr; });
        break;
    case Cell::WrittenReal:
        return intoBuffer(buffer,
                          [&](char *to, char *) { return to + chunk_->realWriter_(c.real, to); });
    default:
        break;
    }
    buffer = text(column, type).toUtf8();
    return buffer;
}

} // namespace velmoor::da::detail
