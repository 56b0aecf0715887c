/*
 * Reads the header of a dBASE 7 table straight from the file and turns it into the same Layout the
 * other dBASE levels produce. isLevel7File looks only at the version byte. readLevel7Header parses
 * the header into a Level7Header and checks it against the file's size. level7Layout,
 * sameLevel7Layout and level7CodePage then work only from that parsed header, so they need a
 * header that readLevel7Header accepted. level7CodePage gives the iconv name of the code page that
 * the field names can be read in by level7Layout.
 */
#include "dbase_level7.h"

#include "byte_order.h"

#include "codepage/code_page.h"

#include <QFile>
#include <QFileInfo>

#include <cctype>
#include <cstdint>
#include <cstring>

namespace velmoor::da::detail {

namespace {

// 32 + 32 + 4 = 68: the first field descriptor starts at this byte.
constexpr int kFixedHeader = 68; // the 32 bytes of every level, the driver's name, 4 reserved
constexpr int kDescriptor = 48;

unsigned byteAt(const QByteArray &bytes, int at) {
    return static_cast<unsigned char>(bytes[at]);
}

// A NUL-padded text of at most `size` bytes at `at`.
std::string paddedText(const QByteArray &bytes, int at, int size) {
    const char *from = bytes.constData() + at;
    return std::string(from, strnlen(from, size_t(size)));
}

} // namespace

bool isLevel7File(const QString &path) {
    QFile file(path);
    char version = 0;
    return file.open(QIODevice::ReadOnly) && file.read(&version, 1) == 1 &&
           isLevel7Version(static_cast<unsigned char>(version));
}

bool readLevel7Header(const QString &path, Level7Header &out, QString &error) {
    out = Level7Header();
    const auto damaged = [&](const QString &why) {
        error = QStringLiteral("%1 is damaged: %2").arg(path, why);
        return false;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray start = file.read(32);
    if (start.size() < 32)
        return damaged(QStringLiteral("its header is too short"));
    // Bytes 4 to 7, 8 to 9 and 10 to 11 are little-endian. The record count stays unsigned until
    // its range has been checked against int.
    const auto records = std::uint32_t(littleEndian(start.constData() + 4, 4));
    out.headerLength = int(littleEndian(start.constData() + 8, 2));
    out.recordLength = int(littleEndian(start.constData() + 10, 2));
    out.driver = int(byteAt(start, 29));
    // The header must hold the fixed part and at least the 0x0D end byte. A record must hold the
    // deletion flag and at least one byte of data.
    if (out.headerLength < kFixedHeader + 1 || out.recordLength < 2)
        return damaged(QStringLiteral("its header does not match its size"));
    // The read starts again at 0 so that offsets in `header` are the file's own offsets.
    if (!file.seek(0))
        return damaged(QStringLiteral("its header is too short"));
    const QByteArray header = file.read(out.headerLength);
    if (header.size() < out.headerLength)
        return damaged(QStringLiteral("its header is too short"));
    out.driverName = paddedText(header, 32, 32);

    int offset = 1; // after the deletion flag
    // The loop stops at 0x0D, or when the next 48-byte descriptor would run past the header
    // length, so a header with no end byte is never read beyond its end.
    for (int at = kFixedHeader; at + kDescriptor <= out.headerLength && byteAt(header, at) != 0x0D;
         at += kDescriptor) {
        Level7Header::Field f;
        f.name = paddedText(header, at, 32);
        f.type = header[at + 32];
        f.width = int(byteAt(header, at + 33));
        f.decimals = int(byteAt(header, at + 34));
        // Offsets add up the widths: widths 10 and 4 give offsets 1 and 11, and a final offset of
        // 15 that the record length must reach.
        f.offset = offset;
        offset += f.width;
        out.fields.push_back(f);
    }
    // A record shorter than its fields would read past its end; one longer
    // is allowed (some writers pad).
    if (out.fields.empty() || offset > out.recordLength)
        return damaged(QStringLiteral("its fields do not match its records"));
    // As for the other levels: a header that promises more records than
    // the file holds is refused rather than half shown.
    const qint64 needed = qint64(out.headerLength) + qint64(records) * out.recordLength;
    // The size needed is worked out in 64 bits. A count above INT_MAX is refused before it is
    // narrowed to int.
    if (records > 0x7FFFFFFFu || QFileInfo(path).size() < needed)
        return damaged(QStringLiteral("its header does not match its size"));
    out.records = int(records);
    return true;
}

Layout level7Layout(const Level7Header &header, const codepage::CodePage &cp) {
    Layout layout;
    layout.fieldCount = int(header.fields.size());
    for (size_t i = 0; i < header.fields.size(); ++i) {
        const Level7Header::Field &f = header.fields[i];
        Column c;
        c.name = QString::fromStdString(cp.toUnicode(f.name)).trimmed();
        // A name that is blank after trimming takes the field's position counted from one, so the
        // third field becomes FIELD3.
        if (c.name.isEmpty())
            c.name = QStringLiteral("FIELD%1").arg(i + 1);
        c.native = f.type;
        c.width = f.width;
        c.decimals = f.decimals;
        c.offset = f.offset;
        // Zero-based position that sameLevel7Layout uses to find this field's descriptor again.
        c.field = int(i);
        switch (f.type) {
        case 'I':
        case '+':
            c.kind = f.width == 4 ? Kind::Level7Integer : Kind::Raw;
            c.autoIncrement = f.type == '+' && c.kind == Kind::Level7Integer;
            break;
        case 'O':
            c.kind = f.width == 8 ? Kind::Level7Double : Kind::Raw;
            break;
        case '@':
            c.kind = f.width == 8 ? Kind::Level7Timestamp : Kind::Raw;
            break;
        case 'B': // dBASE 7's B is a memo of bytes whatever its width
        case 'G':
            c.kind = Kind::Memo;
            c.binaryMemo = true;
            break;
        default:
            c.kind = kindOf(f.type, f.width, f.decimals, c.binaryMemo);
            // Visual FoxPro's types do not occur at this level: bytes.
            if (c.kind != Kind::Text && c.kind != Kind::Integer && c.kind != Kind::Real &&
                c.kind != Kind::Logical && c.kind != Kind::Date && c.kind != Kind::Memo)
                c.kind = Kind::Raw;
            break;
        }
        layout.columns.push_back(c);
    }
    distinctNames(layout.columns);
    return layout;
}

bool sameLevel7Layout(const Level7Header &header, const Layout &layout) {
    if (int(header.fields.size()) != layout.fieldCount)
        return false;
    for (const Column &c : layout.columns) {
        // Type, width, decimals and offset are compared. Names are not compared, so a field whose
        // name changed still matches.
        const Level7Header::Field &f = header.fields[size_t(c.field)];
        if (f.type != c.native || f.width != c.width || f.decimals != c.decimals ||
            f.offset != c.offset)
            return false;
    }
    return true;
}

std::string level7CodePage(const Level7Header &header) {
    // A language-driver byte that codePageOfDriver knows takes precedence over the driver's name.
    if (header.driver != 0)
        if (std::string name = codePageOfDriver(header.driver); !name.empty())
            return name;
    // The Borland engine's dBASE drivers: DB, the DOS code page's number,
    // then country and version letters; DBWIN for Windows' Western page.
    const std::string &d = header.driverName;
    if (d.rfind("DBWIN", 0) == 0)
        return "CP1252";
    // The size test keeps d[2] to d[4] inside the string. For example, "DB437US0" gives "CP437",
    // which is used only if CodePage::isKnown accepts it.
    if (d.size() >= 5 && d.rfind("DB", 0) == 0 && std::isdigit(static_cast<unsigned char>(d[2])) &&
        std::isdigit(static_cast<unsigned char>(d[3])) &&
        std::isdigit(static_cast<unsigned char>(d[4]))) {
        const std::string name = "CP" + d.substr(2, 3);
        if (codepage::CodePage::isKnown(name))
            return name;
    }
    // Empty: neither the byte nor the name gave a known code page.
    return {};
}

} // namespace velmoor::da::detail
