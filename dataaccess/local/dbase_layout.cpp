#include "dbase_layout.h"

#include "codepage/code_page.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <utility>

namespace velmoor::da::detail {

std::string codePageOfDriver(int driver) {
    struct Entry {
        int driver;
        const char *name;
    };
    static constexpr Entry kDrivers[] = {
        {0x01, "CP437"},        {0x02, "CP850"},
        {0x03, "CP1252"},       {0x04, "MACINTOSH"},
        {0x08, "CP865"},        {0x09, "CP437"},
        {0x0A, "CP850"},        {0x0C, "CP850"},
        {0x0B, "CP437"},        {0x0D, "CP437"},
        {0x0E, "CP850"},        {0x0F, "CP437"},
        {0x10, "CP850"},        {0x11, "CP437"},
        {0x12, "CP850"},        {0x13, "CP932"},
        {0x14, "CP850"},        {0x15, "CP437"},
        {0x16, "CP850"},        {0x17, "CP865"},
        {0x18, "CP437"},        {0x19, "CP437"},
        {0x1A, "CP850"},        {0x1B, "CP437"},
        {0x1C, "CP863"},        {0x1D, "CP850"},
        {0x1F, "CP852"},        {0x22, "CP852"},
        {0x23, "CP852"},        {0x24, "CP860"},
        {0x25, "CP850"},        {0x26, "CP866"},
        {0x37, "CP850"},        {0x40, "CP852"},
        {0x4D, "CP936"},        {0x4E, "CP949"},
        {0x4F, "CP950"},        {0x50, "CP874"},
        {0x57, "CP1252"},       {0x58, "CP1252"},
        {0x59, "CP1252"},       {0x64, "CP852"},
        {0x65, "CP866"},        {0x66, "CP865"},
        {0x67, "CP861"},        {0x68, "KAMENICKY"},
        {0x69, "MAZOVIA"},      {0x6A, "CP737"},
        {0x6B, "CP857"},        {0x6C, "CP863"},
        {0x78, "CP950"},        {0x79, "CP949"},
        {0x7A, "CP936"},        {0x7B, "CP932"},
        {0x7C, "CP874"},        {0x7D, "CP1255"},
        {0x7E, "CP1256"},       {0x86, "CP737"},
        {0x87, "CP852"},        {0x88, "CP857"},
        {0x96, "MAC-CYRILLIC"}, {0x97, "MACCENTRALEUROPE"},
        {0x98, "MACGREEK"},     {0xC8, "CP1250"},
        {0xC9, "CP1251"},       {0xCA, "CP1254"},
        {0xCB, "CP1253"},       {0xCC, "CP1257"},
    };
    for (const Entry &e : kDrivers)
        if (e.driver == driver)
            return e.name;
    return {};
}

namespace {

// shapelib reports failures on stderr by default; ours are raised with the
// file's name instead. Its calls do not all say that they failed: the
// message is kept for the caller to look at.
thread_local QString shapelibError;

void keepError(const char *message) {
    shapelibError = QString::fromLocal8Bit(message);
}

DBFHandle openDbf(const QString &path, const char *access) {
    SAHooks hooks;
    SASetupDefaultHooks(&hooks);
    hooks.Error = &keepError;
    return DBFOpenLL(QFile::encodeName(path).constData(), access, &hooks);
}

} // namespace

void distinctNames(std::vector<Column> &columns) {
    QSet<QString> used;
    QSet<QString> original;
    for (const Column &c : columns)
        original.insert(c.name.toLower());
    for (Column &c : columns) {
        if (used.contains(c.name.toLower())) {
            const QString base = c.name;
            for (int k = 2; used.contains(c.name.toLower()) || original.contains(c.name.toLower());
                 ++k)
                c.name = base + QStringLiteral("_%1").arg(k);
        }
        used.insert(c.name.toLower());
    }
}

QString takeShapelibError() {
    return std::exchange(shapelibError, QString());
}

DBFHandle openChecked(const QString &path, QString &error, const char *access) {
    const QFileInfo info(path);
    if (!info.exists()) {
        error = QStringLiteral("Table does not exist: %1").arg(path);
        return nullptr;
    }
    if (!info.isFile()) {
        error = QStringLiteral("%1 is not a file").arg(path);
        return nullptr;
    }
    DBFHandle dbf = openDbf(path, access);
    if (!dbf) {
        error = QStringLiteral("%1 is not a dBASE table, or its header is damaged").arg(path);
        return nullptr;
    }
    // A header that promises more records than the file holds would read
    // past the end: refuse it rather than show half a table. (The end-of-file
    // byte after the last record is optional.)
    const qint64 needed =
        qint64(dbf->nHeaderLength) + qint64(dbf->nRecords) * qint64(dbf->nRecordLength);
    if (dbf->nFields <= 0 || dbf->nRecordLength <= 1 || dbf->nRecords < 0 || info.size() < needed) {
        DBFClose(dbf);
        error = QStringLiteral("%1 is damaged: its header does not match its size").arg(path);
        return nullptr;
    }
    return dbf;
}

// The kind of a field's bytes, by its type letter, its width and the file's
// version byte (dBASE 5 and FoxPro use B for a memo of bytes, Visual
// FoxPro for a double).
Kind kindOf(char native, int width, int decimals, bool &binaryMemo) {
    binaryMemo = false;
    switch (native) {
    case 'C':
        return Kind::Text;
    case 'N':
        return decimals > 0 ? Kind::Real : Kind::Integer;
    case 'F':
        return Kind::Real;
    case 'L':
        return Kind::Logical;
    case 'D':
        return Kind::Date;
    case 'M':
        return Kind::Memo;
    case 'I':
        return width == 4 ? Kind::Int32 : Kind::Raw;
    case 'Y':
        return width == 8 ? Kind::Currency : Kind::Raw;
    case 'T':
        return width == 8 ? Kind::DateTime : Kind::Raw;
    case 'V':
        return Kind::VarText;
    case 'Q':
        return Kind::VarBytes;
    case 'B':
        if (width == 8)
            return Kind::Double;
        [[fallthrough]];
    case 'W':
    case 'G':
    case 'P':
        binaryMemo = true;
        return Kind::Memo;
    default:
        return Kind::Raw;
    }
}

Layout layoutOf(DBFHandle dbf, const codepage::CodePage &cp) {
    Layout layout;
    const int n = DBFGetFieldCount(dbf);
    layout.fieldCount = n;
    int nextBit = 0;
    for (int i = 0; i < n; ++i) {
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0, decimals = 0;
        DBFGetFieldInfo(dbf, i, name, &width, &decimals);
        const char native = DBFGetNativeFieldType(dbf, i);
        // Byte 18 of a field's descriptor: Visual FoxPro's flags (system
        // field 1, may be NULL 2, binary 4, autoincrement 8).
        const auto flags = static_cast<unsigned char>(dbf->pszHeader[i * XBASE_FLDHDR_SZ + 18]);
        // shapelib counts the deletion flag in the offsets.
        if (native == '0') {
            // _NullFlags: not a field, the bits of the fields before it.
            layout.nullFlagsOffset = dbf->panFieldOffset[i];
            layout.nullFlagsWidth = width;
            continue;
        }
        Column c;
        c.name = QString::fromStdString(cp.toUnicode(name)).trimmed();
        if (c.name.isEmpty())
            c.name = QStringLiteral("FIELD%1").arg(i + 1);
        c.native = native;
        c.width = width;
        c.decimals = decimals;
        c.offset = dbf->panFieldOffset[i];
        c.field = i;
        c.kind = kindOf(native, width, decimals, c.binaryMemo);
        c.autoIncrement = c.kind == Kind::Int32 && (flags & 0x08);
        // A V or Q field's length bit comes before its null bit.
        if (c.kind == Kind::VarText || c.kind == Kind::VarBytes)
            c.varBit = nextBit++;
        if (flags & 0x02)
            c.nullBit = nextBit++;
        layout.columns.push_back(c);
    }
    distinctNames(layout.columns);
    // Bits past the field's width would read other bytes: they are none.
    for (Column &c : layout.columns) {
        if (c.nullBit >= layout.nullFlagsWidth * 8)
            c.nullBit = -1;
        if (c.varBit >= layout.nullFlagsWidth * 8)
            c.varBit = -1;
    }
    return layout;
}

bool sameLayout(DBFHandle dbf, const Layout &layout) {
    if (DBFGetFieldCount(dbf) != layout.fieldCount)
        return false;
    for (const Column &c : layout.columns) {
        int width = 0, decimals = 0;
        DBFGetFieldInfo(dbf, c.field, nullptr, &width, &decimals);
        if (DBFGetNativeFieldType(dbf, c.field) != c.native || width != c.width ||
            decimals != c.decimals || dbf->panFieldOffset[c.field] != c.offset)
            return false;
    }
    return true;
}

} // namespace velmoor::da::detail
