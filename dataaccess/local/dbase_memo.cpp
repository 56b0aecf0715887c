/*
 * Reads memos from, and appends memos to, the .dbt or .fpt file beside a dBASE table.
 * MemoFile::open finds the file and takes its format and block size from the header.
 * MemoFile::read then turns a field's block number into the memo's bytes: by a length where the
 * block starts with one, else up to an end mark. MemoAppender works on a temporary copy of the
 * memo file, with calls in the order start, append as often as needed, then commit. start takes a
 * write lock, copies the file and finds the first free block. append writes each memo, padded to
 * whole blocks, at that block. commit stores the new free block in the header and renames the copy
 * over the file.
 */
#include "dbase_memo.h"

#include "byte_order.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>

#include <unistd.h>

namespace velmoor::da::detail {

namespace {

// A memo larger than this is taken for a damaged file, not read into memory.
constexpr qint64 kMaxMemo = 64 * 1024 * 1024;

quint32 bigEndian32(const uchar *p) {
    return quint32(bigEndian(p, 4));
}
quint32 littleEndian32(const uchar *p) {
    return quint32(littleEndian(p, 4));
}

} // namespace

bool MemoFile::open(const QString &dbfPath, QString &error) {
    missing_ = false;
    const QFileInfo info(dbfPath);
    // The path without its last suffix: "/data/t.dbf" gives "/data/t".
    const QString base = info.absolutePath() + u'/' + info.completeBaseName();
    // FoxPro's file first: a FoxPro table never has a .dbt.
    for (const char *ext : {".fpt", ".FPT", ".dbt", ".DBT"}) {
        const QString path = base + QLatin1String(ext);
        // The first of these files that exists is used. If that file cannot be opened, the search
        // ends rather than trying the next.
        if (!QFileInfo(path).isFile())
            continue;
        file_.setFileName(path);
        if (!file_.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("%1 cannot be read: %2").arg(path, file_.errorString());
            return false;
        }
        const QByteArray header = file_.read(512);
        if (header.size() < 24) {
            error = QStringLiteral("%1 is damaged: its header is too short").arg(path);
            return false;
        }
        const auto *h = reinterpret_cast<const uchar *>(header.constData());
        if (QByteArray(ext).toLower() == ".fpt") {
            format_ = Format::FoxPro;
            // FoxPro stores its block size big-endian in bytes 6 and 7, so 00 40 gives 64. A 0
            // there is refused below.
            blockSize_ = qint64(h[6]) << 8 | h[7];
        } else {
            // dBASE IV writes its block size at 20; dBASE III leaves it 0
            // and uses 512. Which it is, each memo's own start tells.
            format_ = Format::DbaseIII;
            // Little-endian in bytes 20 and 21, so 00 02 gives 512.
            const qint64 size = qint64(h[21]) << 8 | h[20];
            blockSize_ = size > 0 ? size : 512;
        }
        if (blockSize_ <= 0) {
            error = QStringLiteral("%1 is damaged: its block size is 0").arg(path);
            return false;
        }
        return true;
    }
    error = QStringLiteral("The memo file of %1 (.dbt or .fpt) is missing").arg(dbfPath);
    missing_ = true;
    return false;
}

bool MemoFile::read(std::string_view field, Memo &out, QString &error) {
    out = Memo();
    qint64 block = 0;
    // Leading blanks are skipped, so "        12" gives the digits "12".
    const size_t from = field.find_first_not_of(' ');
    const std::string_view digits =
        from == std::string_view::npos ? std::string_view() : field.substr(from);
    // A 4-byte field that holds anything other than digits and blanks is read as a binary number;
    // bytes 0C 00 00 00 give block 12. A 4-byte field such as "  12" is still read as digits.
    if (field.size() == 4 && digits.find_first_not_of("0123456789 ") != std::string_view::npos) {
        // Visual FoxPro: the block number as a 4-byte integer.
        block = littleEndian32(reinterpret_cast<const uchar *>(field.data()));
    } else {
        for (char ch : digits) {
            // Digits end at the first blank after them; whatever follows that blank is not
            // checked.
            if (ch == ' ')
                break;
            if (ch < '0' || ch > '9') {
                error = QStringLiteral("%1: a memo field holds \"%2\", not a block number")
                            .arg(file_.fileName(),
                                 QString::fromLatin1(field.data(), qsizetype(field.size())));
                return false;
            }
            block = block * 10 + (ch - '0');
            // Accumulation stops past 2^40, which keeps block * blockSize_ within 64 bits. A block
            // that large then fails the size test below.
            if (block > (qint64(1) << 40))
                break;
        }
    }
    // A blank field or block 0 leaves the memo NULL.
    if (block <= 0)
        return true; // an empty memo
    const auto damaged = [&] {
        error = QStringLiteral("%1 is damaged at block %2").arg(file_.fileName()).arg(block);
        return false;
    };
    if (block * blockSize_ >= file_.size() || !file_.seek(block * blockSize_))
        return damaged();
    const QByteArray head = file_.read(8);
    if (head.size() < 8)
        return damaged();
    const auto *h = reinterpret_cast<const uchar *>(head.constData());
    qint64 length = -1;
    if (format_ == Format::FoxPro) {
        // Type 1 is text; 0 a picture, 2 an object.
        out.text = bigEndian32(h) == 1;
        length = bigEndian32(h + 4);
    } else if (h[0] == 0xFF && h[1] == 0xFF && h[2] == 0x08 && h[3] == 0x00) {
        // dBASE IV: the length counts these 8 bytes.
        length = qint64(littleEndian32(h + 4)) - 8;
    }
    if (length >= 0) {
        if (length > kMaxMemo || file_.pos() + length > file_.size())
            return damaged();
        out.bytes = file_.read(length);
        if (out.bytes.size() != length)
            return damaged();
    } else {
        // dBASE III: the text runs to an end mark (0x1A), read on in blocks.
        if (!file_.seek(block * blockSize_))
            return damaged();
        while (true) {
            const QByteArray chunk = file_.read(512);
            const qsizetype end = chunk.indexOf('\x1A');
            out.bytes += end < 0 ? chunk : chunk.left(end);
            // A chunk shorter than 512 bytes means the file ended without an end mark; the text
            // read so far is kept.
            if (end >= 0 || chunk.size() < 512)
                break;
            // The limit is tested after each chunk is added, so a memo that is refused has reached
            // at most one chunk past it.
            if (out.bytes.size() > kMaxMemo)
                return damaged();
        }
    }
    out.null = false;
    return true;
}

MemoAppender::MemoAppender() = default;
MemoAppender::~MemoAppender() = default;

bool MemoAppender::start(const QString &dbfPath, bool dbaseIV, QString &error) {
    const QFileInfo info(dbfPath);
    const QString base = info.absolutePath() + u'/' + info.completeBaseName();
    for (const char *ext : {".fpt", ".FPT", ".dbt", ".DBT"}) {
        if (QFileInfo(base + QLatin1String(ext)).isFile()) {
            path_ = base + QLatin1String(ext);
            foxPro_ = QByteArray(ext).toLower() == ".fpt";
            break;
        }
    }
    if (path_.isEmpty()) {
        error = QStringLiteral("The memo file of %1 (.dbt or .fpt) is missing").arg(dbfPath);
        return false;
    }
    // The dBASE IV choice applies only to a .dbt; a .fpt always uses FoxPro blocks.
    dbaseIV_ = !foxPro_ && dbaseIV;
    const QFileInfo memoInfo(path_);
    if (!memoInfo.isWritable()) {
        error = QStringLiteral("%1 is read-only").arg(path_);
        return false;
    }
    if (!lock_.acquire(path_, error))
        return false;
    QFile source(path_);
    // The copy is a hidden file in the memo file's own folder, so the rename in commit() stays
    // within one file system.
    copy_ = std::make_unique<QTemporaryFile>(memoInfo.absolutePath() + QStringLiteral("/.") +
                                             memoInfo.fileName() + QStringLiteral(".XXXXXX"));
    if (!source.open(QIODevice::ReadOnly) || !copy_->open()) {
        error = QStringLiteral("%1 cannot be changed: %2")
                    .arg(path_, source.isOpen() ? copy_->errorString() : source.errorString());
        return false;
    }
    // peek leaves the position at 0, so the copy loop below copies the header too.
    const QByteArray header = source.peek(512);
    if (header.size() < 24) {
        error = QStringLiteral("%1 is damaged: its header is too short").arg(path_);
        return false;
    }
    const auto *h = reinterpret_cast<const uchar *>(header.constData());
    // The first free block is in the header (big-endian in FoxPro's);
    // blocks past the end of the file are free whatever it says.
    qint64 next = 0;
    if (foxPro_) {
        blockSize_ = qint64(h[6]) << 8 | h[7];
        next = bigEndian32(h);
    } else {
        const qint64 size = qint64(h[21]) << 8 | h[20];
        // A dBASE III .dbt always uses 512-byte blocks, whatever bytes 20 and 21 hold.
        blockSize_ = dbaseIV_ && size > 0 ? size : 512;
        next = littleEndian32(h);
    }
    if (blockSize_ <= 0) {
        error = QStringLiteral("%1 is damaged: its block size is 0").arg(path_);
        return false;
    }
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        if (chunk.isEmpty() || copy_->write(chunk) != chunk.size()) {
            error = QStringLiteral("%1 cannot be changed: %2").arg(path_, copy_->errorString());
            return false;
        }
    }
    // The largest of three values: the header's free block, the file's size rounded up to whole
    // blocks, and 1. Block 0 is the header. For example, a 1000-byte file with 512-byte blocks
    // whose header says 1 gives 2.
    next_ = std::max({next, (source.size() + blockSize_ - 1) / blockSize_, qint64(1)});
    return true;
}

bool MemoAppender::append(const QByteArray &bytes, bool text, qint64 &block, QString &error) {
    QByteArray out;
    if (foxPro_) {
        // Type 1 text, 2 an object; then the length; both big-endian.
        const quint32 type = text ? 1 : 2;
        const auto size = quint32(bytes.size());
        for (quint32 v : {type, size})
            for (int shift = 24; shift >= 0; shift -= 8)
                out += char(v >> shift & 0xFF);
        out += bytes;
    } else if (dbaseIV_) {
        // FF FF 08 00 and the length with these 8 bytes, little-endian.
        out = QByteArray("\xFF\xFF\x08\x00", 4);
        const auto size = quint32(bytes.size() + 8);
        for (int shift = 0; shift < 32; shift += 8)
            out += char(size >> shift & 0xFF);
        out += bytes;
    } else {
        // dBASE III: the text up to two end marks.
        if (bytes.contains('\x1A')) {
            error = QStringLiteral("A memo for %1 holds the end mark (character 26)").arg(path_);
            return false;
        }
        out = bytes + "\x1A\x1A";
    }
    // Padding to a whole block: 515 bytes in 512-byte blocks get 509 zeros, making 2 blocks. An
    // exact multiple gets none because of the outer modulo.
    out.append(QByteArray((blockSize_ - out.size() % blockSize_) % blockSize_, '\0'));
    // Writing starts at the first free block, past all existing memos, so their blocks are left as
    // they were.
    if (!copy_->seek(next_ * blockSize_) || copy_->write(out) != out.size()) {
        error = QStringLiteral("%1 cannot be written: %2").arg(path_, copy_->errorString());
        return false;
    }
    block = next_;
    // The next free block moves on by the number of blocks just written.
    next_ += out.size() / blockSize_;
    return true;
}

bool MemoAppender::commit(QString &error) {
    QByteArray next(4, '\0');
    // The new first free block goes in bytes 0 to 3: big-endian for FoxPro, little-endian for
    // dBASE.
    if (foxPro_)
        putBigEndian(next.data(), next_, 4);
    else
        putLittleEndian(next.data(), next_, 4);
    // The copy is flushed and synced to disk before it replaces the file.
    bool ok = copy_->seek(0) && copy_->write(next) == 4 && copy_->flush() &&
              ::fsync(copy_->handle()) == 0;
    // The copy replaces the file in one step, with the file's permissions.
    ok = ok && copy_->setPermissions(QFileInfo(path_).permissions());
    if (ok) {
        copy_->close();
        ok = std::rename(QFile::encodeName(copy_->fileName()).constData(),
                         QFile::encodeName(path_).constData()) == 0;
        if (ok)
            copy_->setAutoRemove(false);
    }
    // On failure the copy is still removed when the appender is destroyed, and the memo file at
    // path_ is not replaced.
    if (!ok) {
        error = QStringLiteral("%1 cannot be written: %2").arg(path_, copy_->errorString());
        return false;
    }
    return true;
}

} // namespace velmoor::da::detail
