#include "paradox_file.h"

#include "byte_order.h"
#include "paradox_structure.h"

#include "codepage/code_page.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

// pxlib's blob-file decryption, exported by the library but not declared in
// its header: decrypts `size` bytes of one block of a .mb file with `key`.
extern "C" void px_decrypt_mb_block(unsigned char *src, unsigned char *dst, unsigned long key,
                                    unsigned long size);

namespace velmoor::da::detail {

ParadoxFile::~ParadoxFile() {
    close();
}

void ParadoxFile::keepError(pxdoc_t *, int level, const char *message, void *self) {
    // Warnings are pxlib's notes to itself (a recalculated position, say);
    // errors are what the caller reports.
    if (level != PX_Warning)
        static_cast<ParadoxFile *>(self)->error_ = QString::fromLocal8Bit(message);
}

QString ParadoxFile::takeError() {
    return std::exchange(error_, QString());
}

void ParadoxFile::close() {
    // pxlib leaves streams it was handed open: ours are closed after it.
    if (doc_)
        PX_delete(doc_);
    doc_ = nullptr;
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
    chunks_.reset();
    blobs_.close();
}

size_t ParadoxFile::streamRead(pxdoc_t *doc, pxstream_t *, size_t n, void *out) {
    auto *self = static_cast<ParadoxFile *>(doc->errorhandler_user_data);
    const qint64 got = self->chunks_->read(static_cast<char *>(out), qint64(n));
    return got < 0 ? 0 : size_t(got);
}

int ParadoxFile::streamSeek(pxdoc_t *doc, pxstream_t *, long offset, int whence) {
    return static_cast<ParadoxFile *>(doc->errorhandler_user_data)->chunks_->seek(offset, whence);
}

long ParadoxFile::streamTell(pxdoc_t *doc, pxstream_t *) {
    return long(static_cast<ParadoxFile *>(doc->errorhandler_user_data)->chunks_->tell());
}

QString blobFileOf(const QString &dbPath) {
    const QFileInfo info(dbPath);
    const QString base = info.completeBaseName();
    for (const char *ext : {".mb", ".MB", ".Mb", ".mB"}) {
        const QString candidate = info.dir().filePath(base + QLatin1String(ext));
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

bool ParadoxFile::open(const QString &path, QString &error) {
    close();
    path_ = path;
    const QFileInfo info(path);
    if (!info.exists()) {
        error = QStringLiteral("Table does not exist: %1").arg(path);
        return false;
    }
    if (!info.isFile()) {
        error = QStringLiteral("%1 is not a file").arg(path);
        return false;
    }
    // Opened here rather than by PX_open_file, which asks for write access
    // and so fails on a read-only file.
    file_ = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!file_) {
        error = QStringLiteral("%1 cannot be read: %2")
                    .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // pxlib trusts the header and the block chain; a damaged one can make it
    // loop for good, so both are checked first.
    if (QString why; !checkParadoxStructure(path, why)) {
        close();
        error = QStringLiteral("%1 is not a Paradox table, or it is damaged: %2").arg(path, why);
        return false;
    }
    doc_ = PX_new3(&ParadoxFile::keepError, nullptr, nullptr, nullptr, this);
    if (!doc_ || PX_open_fp(doc_, file_) < 0) {
        const QString why = takeError();
        close();
        error = QStringLiteral("%1 is not a Paradox table, or its header is damaged%2")
                    .arg(path, why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why));
        return false;
    }
    // pxlib read the header through stdio; its records are read out of
    // chunks kept in memory, where its seeks and tells cost no system call.
    const int fd = fileno(file_);
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
        close();
        error = QStringLiteral("%1 cannot be read: %2")
                    .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    chunks_ = std::make_unique<ChunkedReader>(
        [fd](qint64 offset, char *out, qint64 n) -> qint64 {
            for (;;) {
                const ssize_t got = ::pread(fd, out, size_t(n), off_t(offset));
                if (got >= 0 || errno != EINTR)
                    return got;
            }
        },
        qint64(opened.st_size));
    doc_->px_stream->read = &ParadoxFile::streamRead;
    doc_->px_stream->seek = &ParadoxFile::streamSeek;
    doc_->px_stream->tell = &ParadoxFile::streamTell;
    const pxhead_t &h = head();
    // Only data tables (not index files). A file may end before its last
    // block does (real files a few hundred bytes short exist): the chain
    // check above saw that every record lies inside it.
    if ((h.px_filetype != pxfFileTypIndexDB && h.px_filetype != pxfFileTypNonIndexDB) ||
        h.px_numfields <= 0 || h.px_recordsize <= 0 || h.px_numrecords < 0) {
        close();
        error = QStringLiteral("%1 is damaged: its header does not match its size").arg(path);
        return false;
    }
    // The records the header counts are in the block chain: the structure
    // check counted them. (pxlib's own list of blocks holds one entry per
    // block of the file, the free ones uninitialised, so it is not summed.)
    int offset = 0;
    for (int i = 0; i < h.px_numfields; ++i)
        offset += h.px_fields[i].px_flen;
    if (offset != h.px_recordsize) {
        close();
        error = QStringLiteral("%1 is damaged: its fields do not fill its records").arg(path);
        return false;
    }
    // Blobs longer than the part kept in the record are in the .mb file.
    // pxlib's own reader of it overruns its stack (0.6.8), so it is read
    // here, by the layout pxlib writes.
    if (hasBlobFields()) {
        const QString mb = blobFileOf(path);
        if (!mb.isEmpty()) {
            blobs_.setFileName(mb);
            if (!blobs_.open(QIODevice::ReadOnly)) {
                close();
                error = QStringLiteral("The memo file %1 cannot be read: %2")
                            .arg(mb, blobs_.errorString());
                return false;
            }
        }
    }
    return true;
}

std::string ParadoxFile::codePageName() const {
    // Paradox 3 files have no code page field (pxlib leaves its own unset).
    const int cp = head().px_fileversion >= 40 ? head().px_doscodepage : 0;
    if (cp > 0)
        return "CP" + std::to_string(cp);
    // No code page: the sort order may name one, as the engine's language
    // drivers did (BLROM800, "SQL Link ROMAN8", sorts by 0x14 in HP
    // Roman-8).
    switch (static_cast<unsigned char>(head().px_sortorder)) {
    case 0x14:
        return "HP-ROMAN8";
    default:
        return {};
    }
}

std::vector<PxColumn> ParadoxFile::columns(const std::string &codePage) const {
    const codepage::CodePage cp(codePage.empty() ? codepage::systemCodePageName() : codePage);
    std::vector<PxColumn> out;
    int offset = 0;
    for (int i = 0; i < head().px_numfields; ++i) {
        const pxfield_t &f = head().px_fields[i];
        PxColumn c;
        c.name = QString::fromStdString(cp.toUnicode(f.px_fname ? f.px_fname : "")).trimmed();
        if (c.name.isEmpty())
            c.name = QStringLiteral("FIELD%1").arg(i + 1);
        c.length = f.px_flen;
        c.decimals = f.px_fdc;
        c.offset = offset;
        offset += f.px_flen;
        switch (f.px_ftype) {
        case pxfAlpha:
            c.type = 'A';
            break;
        case pxfDate:
            c.type = 'D';
            break;
        case pxfShort:
            c.type = 'S';
            break;
        case pxfLong:
            c.type = 'I';
            break;
        case pxfCurrency:
            c.type = '$';
            break;
        case pxfNumber:
            c.type = 'N';
            break;
        case pxfLogical:
            c.type = 'L';
            break;
        case pxfMemoBLOb:
            c.type = 'M';
            break;
        case pxfBLOb:
            c.type = 'B';
            break;
        case pxfFmtMemoBLOb:
            c.type = 'F';
            break;
        case pxfOLE:
            c.type = 'O';
            break;
        case pxfGraphic:
            c.type = 'G';
            break;
        case pxfTime:
            c.type = 'T';
            break;
        case pxfTimestamp:
            c.type = '@';
            break;
        case pxfAutoInc:
            c.type = '+';
            break;
        case pxfBCD:
            c.type = '#';
            break;
        default:
            c.type = 'Y';
            break; // bytes, and any type we do not know
        }
        out.push_back(c);
    }
    return out;
}

bool ParadoxFile::hasBlobFields() const {
    for (int i = 0; i < head().px_numfields; ++i)
        switch (head().px_fields[i].px_ftype) {
        case pxfMemoBLOb:
        case pxfBLOb:
        case pxfFmtMemoBLOb:
        case pxfOLE:
        case pxfGraphic:
            return true;
        default:
            break;
        }
    return false;
}

bool ParadoxFile::read(int recno, char *buffer, QString &error) {
    if (!PX_get_record(doc_, recno, buffer)) {
        const QString why = takeError();
        error = QStringLiteral("Record %1 of %2 cannot be read%3")
                    .arg(recno + 1)
                    .arg(path_, why.isEmpty() ? QString() : QStringLiteral(": ") + why);
        return false;
    }
    return true;
}

bool ParadoxFile::readBlob(const PxColumn &c, const char *field, QByteArray &out, bool &null,
                           QString &error) {
    out.clear();
    null = true;
    // The last ten bytes of the field say where the blob is (offset in the
    // .mb file with an index in its low byte), how long, and its change
    // number; the bytes before them hold its start. A field of zeros, or a
    // length of 0, is empty.
    const int leader = c.length - 10;
    if (leader < 0)
        return true;
    const qint64 size = littleEndian(field + leader + 4, 4);
    if (size == 0)
        return true;
    null = false;
    if (size <= leader) {
        out = QByteArray(field, int(size));
        return true;
    }
    const auto damaged = [&](const QString &why) {
        error =
            QStringLiteral("A memo of %1 is damaged in %2: %3").arg(path_, blobs_.fileName(), why);
        return false;
    };
    if (!blobs_.isOpen()) {
        error = QStringLiteral("%1 has no memo file (.mb)").arg(path_);
        return false;
    }
    const auto pointer = quint32(littleEndian(field + leader, 4));
    const qint64 offset = pointer & 0xffffff00u;
    const int index = int(pointer & 0xff);
    char head[17];
    if (offset == 0 || !readBlobBytes(offset, head, 3))
        return damaged(QStringLiteral("no block at %1").arg(offset));
    qint64 start = 0;
    qint64 length = size;
    if (head[0] == 2) {
        // A blob of its own blocks: a header (17 bytes before a graphic,
        // whose length counts 8 bytes of it), then the data.
        const int headerSize = c.type == 'G' ? 17 : 9;
        if (index != 0xff || !readBlobBytes(offset + 3, head + 3, headerSize - 3) ||
            qint64(littleEndian(head + 3, 4)) != size)
            return damaged(QStringLiteral("the block at %1 does not match its record").arg(offset));
        start = offset + headerSize;
        if (c.type == 'G')
            length = size - 8;
    } else if (head[0] == 3) {
        // Blobs sharing a block: a table of 64 five-byte entries from byte
        // 12 (start and length in 16-byte units, change number, length of
        // the last unit).
        char entry[5];
        if (index >= 64 || !readBlobBytes(offset + 12 + index * 5, entry, 5))
            return damaged(QStringLiteral("no entry %1 at %2").arg(index).arg(offset));
        const auto units = static_cast<unsigned char>(entry[1]);
        if (units == 0 || (units - 1) * 16 + static_cast<unsigned char>(entry[4]) != size)
            return damaged(
                QStringLiteral("entry %1 at %2 does not match its record").arg(index).arg(offset));
        start = offset + static_cast<unsigned char>(entry[0]) * 16;
    } else {
        return damaged(QStringLiteral("no blob at %1").arg(offset));
    }
    if (length < 0 || start + length > blobs_.size())
        return damaged(QStringLiteral("the blob at %1 runs past the end").arg(offset));
    out.resize(length);
    if (!readBlobBytes(start, out.data(), length))
        return damaged(blobs_.errorString());
    return true;
}

bool ParadoxFile::readBlobBytes(qint64 at, char *out, qint64 n) {
    const unsigned long key = head().px_encryption;
    if (key == 0)
        return blobs_.seek(at) && blobs_.read(out, n) == n;
    // An encrypted table's blob file is encrypted block by block (4 KB),
    // with the table's key, as its data blocks are.
    constexpr qint64 kBlock = 4096;
    QByteArray raw(kBlock, '\0'), plain(kBlock, '\0');
    while (n > 0) {
        const qint64 block = at / kBlock * kBlock;
        raw.fill('\0');
        if (!blobs_.seek(block) || blobs_.read(raw.data(), kBlock) <= at - block)
            return false;
        px_decrypt_mb_block(reinterpret_cast<unsigned char *>(raw.data()),
                            reinterpret_cast<unsigned char *>(plain.data()), key, kBlock);
        const qint64 take = std::min(n, block + kBlock - at);
        std::memcpy(out, plain.constData() + (at - block), size_t(take));
        out += take;
        at += take;
        n -= take;
    }
    return true;
}

bool sameFields(const std::vector<PxColumn> &a, const std::vector<PxColumn> &b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].type != b[i].type || a[i].length != b[i].length || a[i].decimals != b[i].decimals)
            return false;
    return true;
}

namespace {

// The field's first `size` bytes as a big-endian number with its top bit
// inverted; false when they are all zero.
bool readInverted(const char *field, int size, quint64 &bits) {
    bits = 0;
    for (int i = 0; i < size; ++i)
        bits = bits << 8 | static_cast<unsigned char>(field[i]);
    if (bits == 0)
        return false;
    bits ^= quint64(1) << (size * 8 - 1);
    return true;
}

} // namespace

bool readShort(const char *field, qint16 &value) {
    quint64 bits = 0;
    if (!readInverted(field, 2, bits))
        return false;
    value = qint16(quint16(bits));
    return true;
}

bool readLong(const char *field, qint32 &value) {
    quint64 bits = 0;
    if (!readInverted(field, 4, bits))
        return false;
    value = qint32(quint32(bits));
    return true;
}

bool readByte(const char *field, qint8 &value) {
    quint64 bits = 0;
    if (!readInverted(field, 1, bits))
        return false;
    value = qint8(quint8(bits));
    return true;
}

bool readDouble(const char *field, double &value) {
    quint64 bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = bits << 8 | static_cast<unsigned char>(field[i]);
    if (bits == 0)
        return false;
    // A number not below zero has its sign bit set; a negative one has every
    // bit inverted.
    if (bits & (quint64(1) << 63))
        bits &= ~(quint64(1) << 63);
    else
        bits = ~bits;
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

// Seventeen bytes: the first holds the sign (bit 7 set: not negative) and
// the count of decimals; then 32 digits, one per nibble from the third, the
// last `decimals` of them after the point. A negative number has every
// digit nibble inverted. (pxlib's own conversions follow the C locale's
// decimal point, which the application may have changed.)
std::string bcdToText(const unsigned char *data) {
    if (data[0] == 0)
        return {};
    const bool negative = !(data[0] & 0x80);
    const int places = data[0] & 0x3f;
    const unsigned char flip = negative ? 0x0f : 0x00;
    const auto nibble = [&](int i) {
        return ((i % 2) ? data[i / 2] & 0x0f : (data[i / 2] >> 4) & 0x0f) ^ flip;
    };
    std::string out = negative ? "-" : "";
    bool leading = true;
    for (int i = 2; i < 34 - places; ++i) {
        const int d = nibble(i);
        if (leading && d == 0)
            continue;
        leading = false;
        out += char('0' + std::min(d, 9));
    }
    if (leading)
        out += '0';
    if (places > 0) {
        out += '.';
        for (int i = 34 - places; i < 34; ++i)
            out += char('0' + std::min(nibble(i), 9));
    }
    return out;
}

bool textToBcd(const std::string &text, int decimals, unsigned char *data) {
    std::string s = text;
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.erase(0, 1);
    }
    const size_t point = s.find('.');
    std::string whole = s.substr(0, point);
    std::string frac = point == std::string::npos ? std::string() : s.substr(point + 1);
    if ((whole.empty() && frac.empty()) ||
        whole.find_first_not_of("0123456789") != std::string::npos ||
        frac.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int intDigits = 32 - decimals;
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    if (int(whole.size()) > intDigits || int(frac.size()) > decimals)
        return false;
    frac.resize(size_t(decimals), '0');
    const std::string digits = std::string(size_t(intDigits) - whole.size(), '0') + whole + frac;
    const unsigned char flip = negative ? 0x0f : 0x00;
    std::memset(data, 0, 17);
    data[0] = (negative ? 0x40 : 0xC0) | (unsigned char)decimals;
    for (int i = 2; i < 34; ++i) {
        const unsigned char d = (unsigned char)(digits[size_t(i - 2)] - '0') ^ flip;
        data[i / 2] |= (i % 2) ? d : (unsigned char)(d << 4);
    }
    return true;
}

} // namespace velmoor::da::detail
