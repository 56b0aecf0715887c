#include "dbase_writer.h"

#include "byte_order.h"

#include "codepage/code_page.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace velmoor::da::detail {

namespace {

QString fieldName(const Column &c) {
    return c.name;
}

// Right-aligned in the field, as dBASE writes numbers.
bool putNumber(const Column &c, const QByteArray &digits, char *field, QString &error) {
    if (digits.size() > c.width) {
        error = QStringLiteral("%1 does not fit field %2 (%3 characters)")
                    .arg(QString::fromLatin1(digits), fieldName(c))
                    .arg(c.width);
        return false;
    }
    std::memset(field, ' ', size_t(c.width));
    std::memcpy(field + c.width - digits.size(), digits.constData(), size_t(digits.size()));
    return true;
}

} // namespace

DbaseWriter::DbaseWriter(const QString &path, const Layout &layout,
                         const codepage::CodePage &codePage)
    : path_(path), layout_(layout), columns_(layout.columns), codePage_(codePage) {}

DbaseWriter::~DbaseWriter() {
    if (dbf_)
        DBFClose(dbf_);
    // The copy goes with its object: uncommitted changes leave no trace.
}

bool DbaseWriter::start(QString &error) {
    const QFileInfo info(path_);
    // The copy would be renamed over a file its owner made read-only, so
    // that is checked here (the bit, too, for a user who could write anyway).
    if (!info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner)) {
        error = QStringLiteral("%1 is read-only").arg(path_);
        return false;
    }
    // A table whose memo file is gone reads with its memos NULL; written
    // back, they would be lost for good.
    for (const Column &c : columns_)
        if (MemoFile memo; c.kind == Kind::Memo && !memo.open(path_, error)) {
            if (memo.isMissing())
                error = QStringLiteral("%1 is read-only: %2").arg(path_, error);
            return false;
        }
    // Not while another program writes it: its changes and ours would mix.
    if (!lock_.acquire(path_, error))
        return false;
    // In the file's own folder, so that the rename at commit is one step;
    // hidden, and ending in .dbf, which shapelib needs to open it.
    copy_ =
        std::make_unique<QTemporaryFile>(info.absolutePath() + QStringLiteral("/.") +
                                         info.completeBaseName() + QStringLiteral(".XXXXXX.dbf"));
    QFile source(path_);
    if (!copy_->open() || !source.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1 cannot be changed: %2")
                    .arg(path_, copy_->isOpen() ? source.errorString() : copy_->errorString());
        return false;
    }
    while (!source.atEnd()) {
        const QByteArray block = source.read(1 << 20);
        if (block.isEmpty() || copy_->write(block) != block.size()) {
            error = QStringLiteral("%1 cannot be changed: %2").arg(path_, copy_->errorString());
            return false;
        }
    }
    copy_->close();
    takeShapelibError();
    dbf_ = openChecked(copy_->fileName(), error, "rb+");
    if (!dbf_)
        return false;
    if (!sameLayout(dbf_, layout_)) {
        error = QStringLiteral("The fields of %1 changed; open the table again").arg(path_);
        return false;
    }
    // The header's date of the last change (years from 1900), as dBASE
    // sets it at every write.
    const QDate today = QDate::currentDate();
    DBFSetLastModifiedDate(dbf_, today.year() - 1900, today.month(), today.day());
    return true;
}

bool DbaseWriter::liveRecord(qint64 record, QString &error) {
    const char *tuple =
        record >= 0 && record < DBFGetRecordCount(dbf_) ? DBFReadTuple(dbf_, int(record)) : nullptr;
    if (!tuple || tuple[0] == '*') {
        error = QStringLiteral("Record %1 of %2 is not there").arg(record + 1).arg(path_);
        return false;
    }
    return true;
}

bool DbaseWriter::encodeMemo(const Column &c, sqlite3_value *value, char *field, QString &error) {
    // The field holds the block number: four binary bytes in a field of
    // four (Visual FoxPro), digits to the right otherwise; empty is blank.
    const auto put = [&](qint64 block) {
        if (c.width == 4) {
            putLittleEndian(field, std::uint64_t(block), 4);
            return true;
        }
        if (block == 0) {
            std::memset(field, ' ', size_t(c.width));
            return true;
        }
        return putNumber(c, QByteArray::number(block), field, error);
    };
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return put(0);
    if (!memo_) {
        // dBASE IV marks a table with a memo file 0x8B (0xCB with SQL).
        QFile table(path_);
        const QByteArray version = table.open(QIODevice::ReadOnly) ? table.read(1) : QByteArray();
        auto memo = std::make_unique<MemoAppender>();
        if (!memo->start(path_, version == "\x8B" || version == "\xCB", error))
            return false;
        memo_ = std::move(memo);
    }
    QByteArray bytes;
    const bool text = sqlite3_value_type(value) != SQLITE_BLOB;
    if (text) {
        std::string encoded;
        if (!textInCodePage(codePage_, value, fieldName(c), encoded, error))
            return false;
        bytes = QByteArray(encoded.data(), qsizetype(encoded.size()));
    } else {
        bytes = QByteArray(static_cast<const char *>(sqlite3_value_blob(value)),
                           sqlite3_value_bytes(value));
    }
    qint64 block = 0;
    return memo_->append(bytes, text, block, error) && put(block);
}

namespace {

void setFlag(const Layout &layout, char *tuple, int bit, bool on) {
    if (bit < 0 || bit / 8 >= layout.nullFlagsWidth)
        return;
    auto &byte = reinterpret_cast<unsigned char &>(tuple[layout.nullFlagsOffset + bit / 8]);
    byte = on ? byte | (1u << (bit % 8)) : byte & ~(1u << (bit % 8));
}

} // namespace

// The text in the table's code page at the start of the field; false when
// the code page lacks a character or the text is longer than the field.
bool DbaseWriter::putText(const Column &c, sqlite3_value *value, char *field, std::string &bytes,
                          QString &error) {
    if (!textInCodePage(codePage_, value, fieldName(c), bytes, error))
        return false;
    if (int(bytes.size()) > c.width) {
        error = QStringLiteral("The text for field %1 is longer than its %2 characters")
                    .arg(fieldName(c))
                    .arg(c.width);
        return false;
    }
    std::memcpy(field, bytes.data(), bytes.size());
    return true;
}

// The binary types of Visual FoxPro, written as FoxPro writes them. NULL
// sets the field's null bit where it has one and leaves the field empty
// (zeros) where it has none.
bool DbaseWriter::encodeBinary(const Column &c, sqlite3_value *value, char *tuple, bool isNew,
                               QString &error) {
    char *field = tuple + c.offset;
    const bool null = sqlite3_value_type(value) == SQLITE_NULL;
    // A new record's autoincrement field gets the counter kept in the
    // field's descriptor (bytes 19 to 22, the step at 23), as FoxPro does;
    // the counter moves on and is written back at commit.
    if (c.autoIncrement && null && isNew) {
        const char *descriptor = dbf_->pszHeader + c.field * XBASE_FLDHDR_SZ;
        auto next = nextAutoIncrement_.find(c.field);
        if (next == nextAutoIncrement_.end()) {
            const auto counter = std::uint32_t(littleEndian(descriptor + 19, 4));
            next = nextAutoIncrement_.emplace(c.field, counter).first;
        }
        const int step = std::max(1, int(static_cast<unsigned char>(descriptor[23])));
        setFlag(layout_, tuple, c.nullBit, false);
        putLittleEndian(field, next->second, 4);
        next->second += std::uint32_t(step);
        return true;
    }
    setFlag(layout_, tuple, c.nullBit, null);
    std::memset(field, 0, size_t(c.width));
    if (null)
        return true;
    const int type = sqlite3_value_numeric_type(value);
    const bool number = type == SQLITE_INTEGER || type == SQLITE_FLOAT;
    switch (c.kind) {
    case Kind::Int32: {
        const double d = sqlite3_value_double(value);
        if (!number || d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0) {
            error = QStringLiteral("Field %1 takes a whole number of 32 bits").arg(fieldName(c));
            return false;
        }
        putLittleEndian(field, std::uint32_t(std::int32_t(sqlite3_value_int64(value))), 4);
        return true;
    }
    case Kind::Currency: {
        const double d = sqlite3_value_double(value) * 10000.0;
        if (!number || !std::isfinite(d) || std::fabs(d) > 9.2e18) {
            error = QStringLiteral("Field %1 takes an amount of money").arg(fieldName(c));
            return false;
        }
        putLittleEndian(field, std::uint64_t(std::llround(d)), 8);
        return true;
    }
    case Kind::Double: {
        const double d = sqlite3_value_double(value);
        if (!number || !std::isfinite(d)) {
            error = QStringLiteral("Field %1 takes a number").arg(fieldName(c));
            return false;
        }
        std::uint64_t bits = 0;
        std::memcpy(&bits, &d, sizeof d);
        putLittleEndian(field, bits, 8);
        return true;
    }
    case Kind::DateTime: {
        const QString text =
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(value))).trimmed();
        QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!at.isValid())
            at = QDateTime(QDate::fromString(text, Qt::ISODate), QTime(0, 0));
        if (!at.isValid() || at.date().year() < 1 || at.date().year() > 9999) {
            error = QStringLiteral("Field %1 takes a date and time (YYYY-MM-DD HH:MM:SS), not %2")
                        .arg(fieldName(c), text);
            return false;
        }
        putLittleEndian(field, std::uint32_t(at.date().toJulianDay()), 4);
        putLittleEndian(field + 4, std::uint32_t(at.time().msecsSinceStartOfDay()), 4);
        return true;
    }
    case Kind::VarText: {
        std::string bytes;
        if (!putText(c, value, field, bytes, error))
            return false;
        // Shorter than the field: the length goes into its last byte.
        const bool shorter = int(bytes.size()) < c.width;
        if (shorter && c.varBit < 0) {
            error = QStringLiteral("Field %1 takes texts of exactly %2 characters")
                        .arg(fieldName(c))
                        .arg(c.width);
            return false;
        }
        if (shorter)
            field[c.width - 1] = char(bytes.size());
        setFlag(layout_, tuple, c.varBit, shorter);
        return true;
    }
    default:
        break;
    }
    error = QStringLiteral("Field %1 cannot be written").arg(fieldName(c));
    return false;
}

bool DbaseWriter::encode(const Column &c, sqlite3_value *value, char *tuple, bool isNew,
                         QString &error) {
    // A column the statement leaves alone keeps its bytes.
    if (sqlite3_value_nochange(value))
        return true;
    char *field = tuple + c.offset;
    const bool null = sqlite3_value_type(value) == SQLITE_NULL;
    switch (c.kind) {
    case Kind::Int32:
    case Kind::Currency:
    case Kind::Double:
    case Kind::DateTime:
    case Kind::VarText:
        return encodeBinary(c, value, tuple, isNew, error);
    case Kind::Text: {
        std::memset(field, ' ', size_t(c.width));
        // FoxPro's null bit says NULL; without one, blank is all there is.
        setFlag(layout_, tuple, c.nullBit, null);
        if (null)
            return true;
        std::string bytes;
        if (!putText(c, value, field, bytes, error))
            return false;
        return true;
    }
    case Kind::Integer:
    case Kind::Real: {
        if (null) {
            std::memset(field, ' ', size_t(c.width));
            return true;
        }
        const int type = sqlite3_value_numeric_type(value);
        if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) {
            error = QStringLiteral("Field %1 takes a number").arg(fieldName(c));
            return false;
        }
        if (c.kind == Kind::Integer) {
            if (type == SQLITE_FLOAT) {
                const double d = sqlite3_value_double(value);
                if (d != std::floor(d) || !std::isfinite(d)) {
                    error = QStringLiteral("Field %1 takes a whole number").arg(fieldName(c));
                    return false;
                }
            }
            return putNumber(c, QByteArray::number(sqlite3_value_int64(value)), field, error);
        }
        const double d = sqlite3_value_double(value);
        if (!std::isfinite(d)) {
            error = QStringLiteral("Field %1 takes a number").arg(fieldName(c));
            return false;
        }
        // Fixed decimals with a point, whatever the locale.
        return putNumber(c, QByteArray::number(d, 'f', c.decimals), field, error);
    }
    case Kind::Logical: {
        char mark = '?';
        if (!null) {
            const int type = sqlite3_value_numeric_type(value);
            if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
                mark = sqlite3_value_double(value) != 0 ? 'T' : 'F';
            } else {
                const QString text =
                    QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(value)))
                        .trimmed()
                        .toUpper();
                if (text == u"T" || text == u"TRUE" || text == u"Y" || text == u"YES")
                    mark = 'T';
                else if (text == u"F" || text == u"FALSE" || text == u"N" || text == u"NO")
                    mark = 'F';
                else {
                    error = QStringLiteral("Field %1 takes True or False").arg(fieldName(c));
                    return false;
                }
            }
        }
        field[0] = mark;
        return true;
    }
    case Kind::Date: {
        std::memset(field, ' ', size_t(c.width));
        if (null)
            return true;
        const QString text =
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(value))).trimmed();
        QDate date = QDate::fromString(text, Qt::ISODate);
        if (!date.isValid())
            date = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
        if (!date.isValid() || date.year() < 1 || date.year() > 9999 || c.width < 8) {
            error = QStringLiteral("Field %1 takes a date (YYYY-MM-DD), not %2")
                        .arg(fieldName(c), text);
            return false;
        }
        std::memcpy(field, date.toString(QStringLiteral("yyyyMMdd")).toLatin1().constData(), 8);
        return true;
    }
    case Kind::Memo:
        // FoxPro's blobs and OLE objects are left to FoxPro.
        if (c.binaryMemo) {
            error = QStringLiteral("Field %1 cannot be written").arg(fieldName(c));
            return false;
        }
        return encodeMemo(c, value, field, error);
    case Kind::VarBytes:
    case Kind::Raw:
    case Kind::Level7Integer: // dBASE 7 tables have a writer that refuses
    case Kind::Level7Double:
    case Kind::Level7Timestamp:
        // Fields of types we do not know take back only the bytes they
        // hold, or nothing in a new record; any other value is refused,
        // never dropped.
        if ((null && isNew) ||
            (!isNew && sqlite3_value_bytes(value) == c.width &&
             std::memcmp(sqlite3_value_blob(value), field, size_t(c.width)) == 0))
            return true;
        error = QStringLiteral("Field %1 cannot be written").arg(fieldName(c));
        return false;
    }
    return true;
}

bool DbaseWriter::update(qint64 record, sqlite3_value **values, QString &error) {
    if (!liveRecord(record, error))
        return false;
    const int length = dbf_->nRecordLength;
    QByteArray buffer(DBFReadTuple(dbf_, int(record)), length);
    for (size_t i = 0; i < columns_.size(); ++i)
        if (!encode(columns_[i], values[i], buffer.data(), false, error))
            return false;
    if (!DBFWriteTuple(dbf_, int(record), buffer.data()) || !takeShapelibError().isEmpty()) {
        error = QStringLiteral("Record %1 of %2 cannot be written").arg(record + 1).arg(path_);
        return false;
    }
    return true;
}

bool DbaseWriter::append(sqlite3_value **values, qint64 &record, QString &error) {
    QByteArray buffer(dbf_->nRecordLength, ' ');
    if (layout_.nullFlagsOffset > 0)
        std::memset(buffer.data() + layout_.nullFlagsOffset, 0, size_t(layout_.nullFlagsWidth));
    for (size_t i = 0; i < columns_.size(); ++i)
        if (!encode(columns_[i], values[i], buffer.data(), true, error))
            return false;
    record = DBFGetRecordCount(dbf_);
    if (!DBFWriteTuple(dbf_, int(record), buffer.data()) || !takeShapelibError().isEmpty()) {
        error = QStringLiteral("A record cannot be added to %1").arg(path_);
        return false;
    }
    return true;
}

bool DbaseWriter::remove(qint64 record, QString &error) {
    if (!liveRecord(record, error))
        return false;
    if (!DBFMarkRecordDeleted(dbf_, int(record), 1) || !takeShapelibError().isEmpty()) {
        error = QStringLiteral("Record %1 of %2 cannot be deleted").arg(record + 1).arg(path_);
        return false;
    }
    return true;
}

bool DbaseWriter::commit(QString &error) {
    // The memo file first: it only gained blocks, so the table as it was
    // still reads if the table's own rename then fails.
    if (memo_ && !memo_->commit(error)) {
        DBFClose(dbf_);
        dbf_ = nullptr;
        return false;
    }
    // Closing writes the header (record count, date of change); the
    // autoincrement counters that moved go into their descriptors.
    DBFClose(dbf_);
    dbf_ = nullptr;
    QString failed = takeShapelibError();
    QFile copy(copy_->fileName());
    if (failed.isEmpty() && !nextAutoIncrement_.empty()) {
        bool written = copy.open(QIODevice::ReadWrite);
        for (const auto &[field, next] : nextAutoIncrement_) {
            char bytes[4];
            putLittleEndian(bytes, next, 4);
            written = written && copy.seek(32 + qint64(field) * XBASE_FLDHDR_SZ + 19) &&
                      copy.write(bytes, 4) == 4;
        }
        copy.close();
        if (!written)
            failed = copy.errorString();
    }
    QSaveFile target(path_);
    bool ok =
        failed.isEmpty() && copy.open(QIODevice::ReadOnly) && target.open(QIODevice::WriteOnly);
    while (ok && !copy.atEnd()) {
        const QByteArray block = copy.read(1 << 20);
        ok = !block.isEmpty() && target.write(block) == block.size();
    }
    // The new content is in place only once it is whole on disk.
    if (!ok || !target.commit()) {
        target.cancelWriting();
        error = QStringLiteral("%1 cannot be written: %2")
                    .arg(path_, failed.isEmpty() ? target.errorString() : failed);
        return false;
    }
    return true;
}

} // namespace velmoor::da::detail
