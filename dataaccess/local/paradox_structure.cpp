#include "paradox_structure.h"

#include "byte_order.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <vector>

// pxlib's block decryption, exported by the library but not declared in
// its header: decrypts `size` bytes of block `block` (from 1) with `key`.
extern "C" void px_decrypt_db_block(unsigned char *src, unsigned char *dst, unsigned long key,
                                    unsigned long size, unsigned long block);

namespace velmoor::da::detail {

namespace {

// Offsets in the header.
constexpr int kRecordSize = 0x00;
constexpr int kHeaderSize = 0x02;
constexpr int kFileType = 0x04;
constexpr int kBlockKilobytes = 0x05;
constexpr int kRecordCount = 0x06;
constexpr int kFileBlocks = 0x0C;
constexpr int kFirstBlock = 0x0E;
constexpr int kFieldCount = 0x21;
constexpr int kKey = 0x25;
constexpr int kVersion = 0x39;
constexpr int kSecondKey = 0x5C;
// Where the field list starts: after the short header of Paradox 3 files,
// after the longer one of later data files.
constexpr int kShortHeader = 0x58;
constexpr int kLongHeader = 0x78;
// A later file's first key field says "the key is in the second field".
constexpr std::uint32_t kKeyElsewhere = 0xFF00FF00u;

std::uint32_t le(const unsigned char *p, int bytes) {
    return std::uint32_t(littleEndian(p, bytes));
}

} // namespace

bool checkParadoxStructure(const QString &path, QString &why) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        why = file.errorString();
        return false;
    }
    const qint64 size = file.size();
    unsigned char h[kLongHeader] = {};
    if (file.read(reinterpret_cast<char *>(h), kShortHeader) != kShortHeader) {
        why = QStringLiteral("it is shorter than a header");
        return false;
    }
    const int fileType = h[kFileType];
    // Data files only: 0 keyed, 2 not keyed (the others are index files).
    if (fileType != 0 && fileType != 2) {
        why = QStringLiteral("it is not a data table");
        return false;
    }
    const bool later = h[kVersion] >= 5; // Paradox 4 and on
    const qint64 headerSize = le(h + kHeaderSize, 2);
    const qint64 recordSize = le(h + kRecordSize, 2);
    const int kilobytes = h[kBlockKilobytes];
    const qint64 blockSize = qint64(kilobytes) * 1024;
    const qint64 records = le(h + kRecordCount, 4);
    const qint64 fileBlocks = le(h + kFileBlocks, 2);
    const qint64 fields = le(h + kFieldCount, 2);
    const qint64 fieldList = later ? kLongHeader : kShortHeader;
    if (headerSize < fieldList || headerSize > size) {
        why = QStringLiteral("its header size does not fit the file");
        return false;
    }
    if (later && file.read(reinterpret_cast<char *>(h) + kShortHeader,
                           kLongHeader - kShortHeader) != kLongHeader - kShortHeader) {
        why = QStringLiteral("it is shorter than a header");
        return false;
    }
    if (kilobytes != 1 && kilobytes != 2 && kilobytes != 3 && kilobytes != 4 && kilobytes != 8 &&
        kilobytes != 16 && kilobytes != 32) {
        why = QStringLiteral("its block size is not one Paradox writes");
        return false;
    }
    if (recordSize <= 0 || recordSize > blockSize - 6 || fields <= 0 ||
        fieldList + fields * 2 > headerSize) {
        why = QStringLiteral("its record layout does not fit its header");
        return false;
    }
    std::uint32_t key = le(h + kKey, 4);
    // Paradox 3 files have no second key field; pxlib then takes its key
    // from memory it never filled, so no walk here could follow its reading.
    if (key == kKeyElsewhere && !later) {
        why = QStringLiteral("its encryption field is damaged");
        return false;
    }
    if (key == kKeyElsewhere)
        key = le(h + kSecondKey, 4);

    // The chain from the first block; each block starts with the next and
    // previous block numbers and the offset of its last record.
    std::vector<bool> seen(static_cast<size_t>(fileBlocks) + 1, false);
    std::vector<unsigned char> raw(static_cast<size_t>(blockSize));
    std::vector<unsigned char> plain(static_cast<size_t>(blockSize));
    qint64 inBlocks = 0;
    for (qint64 block = le(h + kFirstBlock, 2); block != 0;) {
        if (block > fileBlocks || seen[size_t(block)]) {
            why = QStringLiteral("its block chain is broken at block %1").arg(block);
            return false;
        }
        seen[size_t(block)] = true;
        const qint64 at = headerSize + (block - 1) * blockSize;
        // A block cut at the end of the file is read as far as it goes; its
        // records must be inside, which is checked below.
        const qint64 got =
            file.seek(at) ? file.read(reinterpret_cast<char *>(raw.data()), blockSize) : -1;
        if (got < 6) {
            why = QStringLiteral("its block %1 lies outside the file").arg(block);
            return false;
        }
        std::fill(raw.begin() + got, raw.end(), 0);
        const unsigned char *head = raw.data();
        if (key != 0) {
            px_decrypt_db_block(raw.data(), plain.data(), key, (unsigned long)blockSize,
                                (unsigned long)block);
            head = plain.data();
        }
        const auto lastOffset = static_cast<std::int16_t>(le(head + 4, 2));
        const qint64 inBlock = lastOffset < 0 ? 0 : lastOffset / recordSize + 1;
        if (6 + inBlock * recordSize > blockSize || 6 + inBlock * recordSize > got) {
            why = QStringLiteral("the records of its block %1 lie outside the block").arg(block);
            return false;
        }
        inBlocks += inBlock;
        block = le(head, 2);
    }
    if (inBlocks != records) {
        why = QStringLiteral("its blocks do not hold the records its header counts");
        return false;
    }
    return true;
}

} // namespace velmoor::da::detail
