#include "paradox_writer.h"

#include "codepage/code_page.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace velmoor::da::detail {

namespace {

constexpr qint64 kDayZero = 1721425; // see paradox_vtab.cpp

QString textOf(sqlite3_value *value) {
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(value)),
                             sqlite3_value_bytes(value))
        .trimmed();
}

// Milliseconds since midnight of "HH:mm[:ss[.zzz]]"; -1 when it is none.
qint64 msOfTime(const QString &text) {
    for (const char *format : {"HH:mm:ss.zzz", "HH:mm:ss", "HH:mm"}) {
        const QTime t = QTime::fromString(text, QLatin1String(format));
        if (t.isValid())
            return t.msecsSinceStartOfDay();
    }
    return -1;
}

struct PxErrors {
    QString last;
    static void keep(pxdoc_t *, int level, const char *message, void *self) {
        if (level != PX_Warning)
            static_cast<PxErrors *>(self)->last = QString::fromLocal8Bit(message);
    }
};

} // namespace

ParadoxWriter::ParadoxWriter(const QString &path, const std::vector<PxColumn> &columns,
                             const codepage::CodePage &codePage)
    : path_(path), columns_(columns), codePage_(codePage) {}

bool ParadoxWriter::start(QString &error) {
    const QFileInfo info(path_);
    // The new file is renamed over the old one: both the file and its folder
    // must take that, and a file its owner made read-only is left alone.
    if (!info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner)) {
        error = QStringLiteral("%1 is read-only").arg(path_);
        return false;
    }
    if (!QFileInfo(info.absolutePath()).isWritable()) {
        error = QStringLiteral("%1 cannot be changed: its folder is read-only").arg(path_);
        return false;
    }
    // Not while another program writes it: its changes and ours would mix.
    if (!lock_.acquire(path_, error))
        return false;
    ParadoxFile file;
    if (!file.open(path_, error))
        return false;
    if (!sameFields(file.columns(codePage_.name()), columns_)) {
        error = QStringLiteral("The fields of %1 changed; open the table again").arg(path_);
        return false;
    }
    const pxhead_t &h = file.head();
    // A keyed table keeps its records in key order with an index file (.PX)
    // beside it, and an encrypted one needs its password: both would come
    // out of a rewrite broken, so they are refused.
    if (h.px_primarykeyfields > 0 || h.px_filetype == pxfFileTypIndexDB) {
        error = QStringLiteral("%1 has a primary key; keyed Paradox tables cannot be changed here")
                    .arg(path_);
        return false;
    }
    if (h.px_encryption != 0 || h.px_writeprotected) {
        error = QStringLiteral("%1 is protected; it cannot be changed here").arg(path_);
        return false;
    }
    recordSize_ = h.px_recordsize;
    // A table that names no code page was read in the one the layer chose
    // (see defaultCodePageFor); it is written back in it and labelled with
    // it, never with pxlib's default of 1252. A code page without a DOS
    // number stays unlabelled, which reads back the same way.
    codePageNumber_ = h.px_doscodepage;
    if (codePageNumber_ <= 0) {
        const QString name = QString::fromStdString(codePage_.name());
        bool numbered = false;
        const int number = name.startsWith(QStringLiteral("CP"), Qt::CaseInsensitive)
                               ? name.mid(2).toInt(&numbered)
                               : 0;
        codePageNumber_ = numbered ? number : 0;
    }
    autoInc_ = h.px_autoinc;
    tableName_ = h.px_tablename ? QByteArray(h.px_tablename) : QByteArray();
    for (int i = 0; i < h.px_numfields; ++i) {
        fieldNames_.emplace_back(h.px_fields[i].px_fname ? h.px_fields[i].px_fname : "");
        fields_.push_back(h.px_fields[i]);
    }
    const int n = file.recordCount();
    records_.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        QByteArray record(recordSize_, '\0');
        if (!file.read(i, record.data(), error))
            return false;
        // The header's counter may lag behind numbers other writers put
        // in: a new record's number is past every one there is.
        for (const PxColumn &c : columns_)
            if (qint32 n = 0; c.type == '+' && readLong(record.constData() + c.offset, n))
                autoInc_ = std::max(autoInc_, int(n));
        records_.push_back(record);
    }
    deleted_.assign(records_.size(), false);
    return true;
}

bool ParadoxWriter::liveRecord(qint64 record, QString &error) const {
    if (record < 0 || record >= qint64(records_.size()) || deleted_[size_t(record)]) {
        error = QStringLiteral("Record %1 of %2 is not there").arg(record + 1).arg(path_);
        return false;
    }
    return true;
}

bool ParadoxWriter::encode(const PxColumn &c, sqlite3_value *value, char *field, bool isNew,
                           QString &error) {
    if (sqlite3_value_nochange(value))
        return true;
    const bool null = sqlite3_value_type(value) == SQLITE_NULL;
    const int numeric = sqlite3_value_numeric_type(value);
    const bool isNumber = numeric == SQLITE_INTEGER || numeric == SQLITE_FLOAT;
    const auto refuse = [&](const QString &what) {
        error = QStringLiteral("Field %1 takes %2").arg(c.name, what);
        return false;
    };
    const bool blob =
        c.type == 'M' || c.type == 'F' || c.type == 'B' || c.type == 'O' || c.type == 'G';
    // Every type stores "empty" as zero bytes (an autoincrement field of a
    // new record gets the next number instead). A blob field of a new record
    // starts empty; what one already has is not dropped.
    if (null && c.type != '+' && (isNew || !blob)) {
        std::memset(field, 0, size_t(c.length));
        return true;
    }
    switch (c.type) {
    case 'A': {
        std::string bytes;
        if (!textInCodePage(codePage_, value, c.name, bytes, error))
            return false;
        if (int(bytes.size()) > c.length) {
            error = QStringLiteral("The text for field %1 is longer than its %2 characters")
                        .arg(c.name)
                        .arg(c.length);
            return false;
        }
        std::memset(field, 0, size_t(c.length));
        std::memcpy(field, bytes.data(), bytes.size());
        return true;
    }
    case 'S':
    case 'I':
    case '+': {
        if (c.type == '+' && null) {
            if (!isNew)
                return refuse(QStringLiteral("a number"));
            PX_put_data_long(nullptr, field, 4, ++autoInc_);
            return true;
        }
        const double d = sqlite3_value_double(value);
        const double limit = c.type == 'S' ? 32767 : 2147483647;
        // The smallest value of each width is the format's "empty".
        if (!isNumber || d != std::floor(d) || std::fabs(d) > limit)
            return refuse(c.type == 'S' ? QStringLiteral("a whole number up to 32767")
                                        : QStringLiteral("a whole number up to 2147483647"));
        if (c.type == 'S') {
            PX_put_data_short(nullptr, field, 2, short(d));
        } else {
            PX_put_data_long(nullptr, field, 4, int(d));
            if (c.type == '+' && int(d) > autoInc_)
                autoInc_ = int(d);
        }
        return true;
    }
    case 'N':
    case '$': {
        if (!isNumber || !std::isfinite(sqlite3_value_double(value)))
            return refuse(QStringLiteral("a number"));
        PX_put_data_double(nullptr, field, 8, sqlite3_value_double(value));
        return true;
    }
    case 'L': {
        int truth = -1;
        if (isNumber) {
            truth = sqlite3_value_double(value) != 0;
        } else {
            const QString t = textOf(value).toUpper();
            if (t == u"T" || t == u"TRUE" || t == u"Y" || t == u"YES")
                truth = 1;
            else if (t == u"F" || t == u"FALSE" || t == u"N" || t == u"NO")
                truth = 0;
        }
        if (truth < 0)
            return refuse(QStringLiteral("True or False"));
        PX_put_data_byte(nullptr, field, 1, char(truth));
        return true;
    }
    case 'D': {
        const QDate date = QDate::fromString(textOf(value), Qt::ISODate);
        if (!date.isValid() || date.year() < 1)
            return refuse(QStringLiteral("a date (YYYY-MM-DD), not %1").arg(textOf(value)));
        PX_put_data_long(nullptr, field, 4, int(date.toJulianDay() - kDayZero));
        return true;
    }
    case 'T': {
        const qint64 ms = msOfTime(textOf(value));
        if (ms < 0)
            return refuse(QStringLiteral("a time (HH:MM:SS), not %1").arg(textOf(value)));
        // Midnight is a time, not an empty field: pxlib marks the value.
        PX_put_data_long(nullptr, field, 4, int(ms));
        return true;
    }
    case '@': {
        const QString text = textOf(value);
        const qsizetype split = text.indexOf(QRegularExpression(QStringLiteral("[ T]")));
        const QDate date = QDate::fromString(split < 0 ? text : text.left(split), Qt::ISODate);
        const qint64 ms = split < 0 ? 0 : msOfTime(text.mid(split + 1));
        if (!date.isValid() || date.year() < 1 || ms < 0)
            return refuse(
                QStringLiteral("a date and time (YYYY-MM-DD HH:MM:SS), not %1").arg(text));
        PX_put_data_double(nullptr, field, 8,
                           double((date.toJulianDay() - kDayZero) * 86400000 + ms));
        return true;
    }
    case '#': {
        // Decimal text as SQLite gives a number: no exponent for the
        // values a 32-digit field holds.
        std::string text;
        if (numeric == SQLITE_INTEGER)
            text = std::to_string(sqlite3_value_int64(value));
        else if (numeric == SQLITE_FLOAT)
            text = QByteArray::number(sqlite3_value_double(value), 'f', c.decimals).toStdString();
        if (text.empty() || !textToBcd(text, c.decimals, reinterpret_cast<unsigned char *>(field)))
            return refuse(QStringLiteral("a number of up to %1 digits").arg(32 - c.decimals));
        return true;
    }
    case 'Y': {
        const int size = sqlite3_value_bytes(value);
        if (size > c.length)
            return refuse(QStringLiteral("up to %1 bytes").arg(c.length));
        std::memset(field, 0, size_t(c.length));
        std::memcpy(field, sqlite3_value_blob(value), size_t(size));
        return true;
    }
    default:
        // Memo and blob fields keep what they have (an edit that leaves them
        // alone returned above); a new value is refused, never dropped.
        error = QStringLiteral("Field %1 cannot be written yet").arg(c.name);
        return false;
    }
}

bool ParadoxWriter::update(qint64 record, sqlite3_value **values, QString &error) {
    if (!liveRecord(record, error))
        return false;
    QByteArray buffer = records_[size_t(record)];
    for (size_t i = 0; i < columns_.size(); ++i)
        if (!encode(columns_[i], values[i], buffer.data() + columns_[i].offset, false, error))
            return false;
    records_[size_t(record)] = buffer;
    return true;
}

bool ParadoxWriter::append(sqlite3_value **values, qint64 &record, QString &error) {
    QByteArray buffer(recordSize_, '\0');
    const int autoInc = autoInc_;
    for (size_t i = 0; i < columns_.size(); ++i)
        if (!encode(columns_[i], values[i], buffer.data() + columns_[i].offset, true, error)) {
            autoInc_ = autoInc;
            return false;
        }
    record = qint64(records_.size());
    records_.push_back(buffer);
    deleted_.push_back(false);
    return true;
}

bool ParadoxWriter::remove(qint64 record, QString &error) {
    if (!liveRecord(record, error))
        return false;
    deleted_[size_t(record)] = true;
    return true;
}

bool ParadoxWriter::commit(QString &error) {
    const QFileInfo info(path_);
    // Hidden, in the table's own folder, so that the rename is one step.
    QTemporaryFile copy(info.absolutePath() + QStringLiteral("/.") + info.completeBaseName() +
                        QStringLiteral(".XXXXXX.db"));
    if (!copy.open()) {
        error = QStringLiteral("%1 cannot be changed: %2").arg(path_, copy.errorString());
        return false;
    }
    copy.close();
    FILE *fp = std::fopen(QFile::encodeName(copy.fileName()).constData(), "wb+");
    PxErrors errors;
    pxdoc_t *doc = fp ? PX_new3(&PxErrors::keep, nullptr, nullptr, nullptr, &errors) : nullptr;
    bool ok = doc != nullptr;
    if (ok) {
        // pxlib takes the field list and frees it with the document.
        auto *fields = static_cast<pxfield_t *>(
            doc->malloc(doc, sizeof(pxfield_t) * fields_.size(), "Paradox fields"));
        for (size_t i = 0; i < fields_.size(); ++i) {
            fields[i] = fields_[i];
            fields[i].px_fname = PX_strdup(doc, fieldNames_[i].constData());
        }
        ok = PX_create_fp(doc, fields, int(fields_.size()), fp, pxfFileTypNonIndexDB) >= 0;
    }
    if (ok && !tableName_.isEmpty())
        ok = PX_set_parameter(doc, "tablename", tableName_.constData()) >= 0;
    if (ok)
        ok = PX_set_value(doc, "codepage", float(codePageNumber_)) >= 0;
    if (ok)
        doc->px_head->px_autoinc = autoInc_; // written with the next header
    for (size_t i = 0; ok && i < records_.size(); ++i)
        if (!deleted_[i])
            ok = PX_put_record(doc, records_[i].data()) >= 0;
    if (doc) {
        PX_delete(doc); // writes the last block
    }
    if (fp) {
        ok = ok && std::fflush(fp) == 0 && ::fsync(fileno(fp)) == 0;
        ok = std::fclose(fp) == 0 && ok;
    }
    if (ok)
        QFile::setPermissions(copy.fileName(), info.permissions());
    // The new table is in place only once it is whole on disk.
    if (!ok || std::rename(QFile::encodeName(copy.fileName()).constData(),
                           QFile::encodeName(path_).constData()) != 0) {
        error =
            QStringLiteral("%1 cannot be written%2")
                .arg(path_, errors.last.isEmpty() ? QString() : QStringLiteral(": ") + errors.last);
        return false;
    }
    return true;
}

} // namespace velmoor::da::detail
