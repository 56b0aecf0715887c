#include "dbase_vtab.h"

#include "dbase_layout.h"
#include "dbase_memo.h"
#include "dbase_writer.h"
#include "local_code_pages.h"
#include "local_vtab.h"

#include "codepage/code_page.h"

#include <QFile>
#include <QFileInfo>

#include <shapefil.h>

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace velmoor::da::detail {

namespace {

using namespace std::literals;

// The iconv name of a dBASE language-driver byte; empty for none we know,
// which then reads in the system code page.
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

QString takeShapelibError() {
    return std::exchange(shapelibError, QString());
}

// Opens the file and checks that it is whole; the message names the file.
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

namespace {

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

} // namespace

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
    // Two fields of one name: the later ones are told apart by a suffix,
    // as other readers of such files do ("ID", "ID_2").
    QSet<QString> used;
    QSet<QString> original;
    for (const Column &c : layout.columns)
        original.insert(c.name.toLower());
    for (Column &c : layout.columns) {
        if (used.contains(c.name.toLower())) {
            const QString base = c.name;
            for (int k = 2; used.contains(c.name.toLower()) || original.contains(c.name.toLower());
                 ++k)
                c.name = base + QStringLiteral("_%1").arg(k);
        }
        used.insert(c.name.toLower());
    }
    // Bits past the field's width would read other bytes: they are none.
    for (Column &c : layout.columns) {
        if (c.nullBit >= layout.nullFlagsWidth * 8)
            c.nullBit = -1;
        if (c.varBit >= layout.nullFlagsWidth * 8)
            c.varBit = -1;
    }
    return layout;
}

namespace {

// The declared type gives the layer's field type: VARCHAR(n) ftString,
// INTEGER ftInteger, BIGINT ftLargeint, FLOAT ftFloat, BOOLEAN ftBoolean,
// DATE ftDate, TEXT ftMemo, BLOB ftBlob.
QString declaredType(const Column &c) {
    switch (c.kind) {
    case Kind::Text:
    case Kind::VarText:
        return QStringLiteral("VARCHAR(%1)").arg(c.width);
    case Kind::Integer:
        // Nine digits always fit a 32-bit integer; ten may not.
        return c.width > 9 ? QStringLiteral("BIGINT") : QStringLiteral("INTEGER");
    case Kind::Int32:
        return c.autoIncrement ? QStringLiteral("AUTOINC") : QStringLiteral("INTEGER");
    case Kind::Real:
    case Kind::Double:
        return QStringLiteral("FLOAT");
    case Kind::Currency:
        return QStringLiteral("CURRENCY");
    case Kind::Logical:
        return QStringLiteral("BOOLEAN");
    case Kind::Date:
        return QStringLiteral("DATE");
    case Kind::DateTime:
        return QStringLiteral("DATETIME");
    case Kind::Memo:
        return c.binaryMemo ? QStringLiteral("BLOB") : QStringLiteral("TEXT");
    case Kind::VarBytes:
        return QStringLiteral("BYTES");
    case Kind::Raw:
        break;
    }
    return QStringLiteral("BLOB");
}

} // namespace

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

namespace {

// The changes of a transaction are made to a copy of the file (see
// DbaseWriter).
struct Table : LocalTable {
    Layout layout;
    std::unique_ptr<codepage::CodePage> codePage;
    bool hasMemo = false;
};

struct Cursor {
    sqlite3_vtab_cursor base{};
    DBFHandle dbf = nullptr;
    // Records are read in blocks of many straight from the file: shapelib
    // seeks before every record, which costs a system call each.
    QFile file;
    QByteArray block;
    int blockFirst = 0; // record number of the block's first record
    int blockRecords = 0;
    int record = 0; // 0-based; the rowid is one more
    int end = 0;    // one past the last record to visit
    const char *tuple = nullptr;
    MemoFile memo;    // open when the table has memo fields
    std::string text; // converted text, valid until the next column
};

Table *tableOf(sqlite3_vtab *vtab) {
    return static_cast<Table *>(reinterpret_cast<LocalTable *>(vtab));
}
Cursor *cursorOf(sqlite3_vtab_cursor *cur) {
    return reinterpret_cast<Cursor *>(cur);
}

int connectTable(sqlite3 *db, void *, int argc, const char *const *argv, sqlite3_vtab **out,
                 char **error) {
    auto table = std::make_unique<Table>();
    if (!pathArgument(argc, argv, kDbaseModule, "dBASE", table->path, error))
        return SQLITE_ERROR;
    table->makeWriter = [](const LocalTable &t) -> std::unique_ptr<LocalWriter> {
        const Table &self = static_cast<const Table &>(t);
        return std::make_unique<DbaseWriter>(self.path, self.layout, *self.codePage);
    };
    QString message;
    DBFHandle dbf = openChecked(table->path, message, "rb");
    if (!dbf) {
        *error = sqlite3_mprintf("%s", message.toUtf8().constData());
        return SQLITE_ERROR;
    }
    // The language driver names the table's code page; a table without one
    // was written in the folder alias's (LANGDRIVER) or the system's.
    const std::string cpName = codePageOfDriver(dbf->iLanguageDriver);
    table->codePage = std::make_unique<codepage::CodePage>(
        cpName.empty() ? defaultCodePageFor(table->path) : cpName);
    table->layout = layoutOf(dbf, *table->codePage);
    DBFClose(dbf);
    for (const Column &c : table->layout.columns)
        table->hasMemo = table->hasMemo || c.kind == Kind::Memo;
    // A damaged memo file is reported at once, by name; a missing one
    // leaves the memos NULL and the table read-only (see DbaseWriter).
    if (MemoFile memo; table->hasMemo && !memo.open(table->path, message) && !memo.isMissing()) {
        *error = sqlite3_mprintf("%s", message.toUtf8().constData());
        return SQLITE_ERROR;
    }

    QStringList defs;
    for (const Column &c : table->layout.columns)
        defs << columnDefinition(c.name, declaredType(c));
    if (const int rc = declareColumns(db, defs, table->path, error); rc != SQLITE_OK)
        return rc;
    *out = &table.release()->base;
    return SQLITE_OK;
}

int disconnectTable(sqlite3_vtab *vtab) {
    delete tableOf(vtab);
    return SQLITE_OK;
}

int openCursor(sqlite3_vtab *vtab, sqlite3_vtab_cursor **out) {
    Table *table = tableOf(vtab);
    // The file is opened per statement, so that an idle table holds nothing
    // open and other programs can write it meanwhile.
    QString message;
    DBFHandle dbf = openChecked(table->path, message, "rb");
    if (!dbf) {
        setVtabError(vtab, message);
        return SQLITE_ERROR;
    }
    if (!sameLayout(dbf, table->layout)) {
        DBFClose(dbf);
        setVtabError(
            vtab,
            QStringLiteral("The fields of %1 changed; open the table again").arg(table->path));
        return SQLITE_ERROR;
    }
    auto cursor = std::make_unique<Cursor>();
    if (table->hasMemo && !cursor->memo.open(table->path, message) && !cursor->memo.isMissing()) {
        DBFClose(dbf);
        setVtabError(vtab, message);
        return SQLITE_ERROR;
    }
    cursor->file.setFileName(table->path);
    if (!cursor->file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        DBFClose(dbf);
        setVtabError(
            vtab,
            QStringLiteral("%1 cannot be read: %2").arg(table->path, cursor->file.errorString()));
        return SQLITE_ERROR;
    }
    cursor->dbf = dbf;
    *out = &cursor.release()->base;
    return SQLITE_OK;
}

int closeCursor(sqlite3_vtab_cursor *cur) {
    Cursor *cursor = cursorOf(cur);
    DBFClose(cursor->dbf);
    delete cursor;
    return SQLITE_OK;
}

// The bytes of a record (with its deletion flag), read with the records
// after it up to `end` or a block's worth; null when the file is short.
const char *recordAt(Cursor *cursor, int record) {
    const int length = cursor->dbf->nRecordLength;
    if (record < cursor->blockFirst || record >= cursor->blockFirst + cursor->blockRecords) {
        constexpr int kBlockBytes = 256 * 1024;
        const int count = std::max(1, std::min(cursor->end - record, kBlockBytes / length));
        cursor->block.resize(qsizetype(count) * length);
        const qint64 at = qint64(cursor->dbf->nHeaderLength) + qint64(record) * length;
        const qint64 got = cursor->file.seek(at)
                               ? cursor->file.read(cursor->block.data(), cursor->block.size())
                               : -1;
        cursor->blockFirst = record;
        cursor->blockRecords = got > 0 ? int(got / length) : 0;
        if (cursor->blockRecords == 0)
            return nullptr;
    }
    return cursor->block.constData() + qsizetype(record - cursor->blockFirst) * length;
}

// Moves to the first record from `record` on that is not deleted.
int settle(Cursor *cursor, sqlite3_vtab *vtab) {
    cursor->tuple = nullptr;
    for (; cursor->record < cursor->end; ++cursor->record) {
        const char *tuple = recordAt(cursor, cursor->record);
        if (!tuple) {
            setVtabError(vtab, QStringLiteral("Record %1 of %2 cannot be read")
                                   .arg(cursor->record + 1)
                                   .arg(tableOf(vtab)->path));
            return SQLITE_ERROR;
        }
        if (tuple[0] != '*') {
            cursor->tuple = tuple;
            return SQLITE_OK;
        }
    }
    return SQLITE_OK;
}

int filter(sqlite3_vtab_cursor *cur, int plan, const char *, int argc, sqlite3_value **argv) {
    Cursor *cursor = cursorOf(cur);
    rowidRange(plan, argc, argv, DBFGetRecordCount(cursor->dbf), cursor->record, cursor->end);
    return settle(cursor, cur->pVtab);
}

int next(sqlite3_vtab_cursor *cur) {
    Cursor *cursor = cursorOf(cur);
    ++cursor->record;
    return settle(cursor, cur->pVtab);
}

int atEnd(sqlite3_vtab_cursor *cur) {
    return cursorOf(cur)->tuple == nullptr;
}

int rowid(sqlite3_vtab_cursor *cur, sqlite3_int64 *out) {
    *out = cursorOf(cur)->record + 1;
    return SQLITE_OK;
}

std::uint64_t littleEndian(const char *p, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(p[i]);
    return v;
}

// Whether eight digits YYYYMMDD name a day of the calendar.
bool validDay(std::string_view d) {
    const auto number = [&](size_t from, size_t n) {
        int v = 0;
        for (size_t i = from; i < from + n; ++i)
            v = v * 10 + (d[i] - '0');
        return v;
    };
    const int year = number(0, 4), month = number(4, 2), day = number(6, 2);
    if (year < 1 || month < 1 || month > 12 || day < 1)
        return false;
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (day > kDays[month - 1])
        return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month != 2 || day < 29 || leap;
}

// A Julian day and milliseconds since midnight as "YYYY-MM-DD HH:MM:SS"
// (".zzz" when there are milliseconds), written to `out` (24 bytes); its
// length, or 0 for a day that is none (0, or beyond year 9999) or a time
// beyond the day. By integer arithmetic: the scan calls it for every
// record, where QDate and QString cost more than the file's reading.
int dateTimeText(std::int32_t day, std::int32_t ms, char *out) {
    if (day < 1721426 || day > 5373484 || ms < 0 || ms >= 86400000) // 0001-01-01 to 9999-12-31
        return 0;
    // The Gregorian calendar's date of a Julian day (Richards' algorithm).
    const std::int64_t a = std::int64_t(day) + 32044;
    const std::int64_t b = (4 * a + 3) / 146097;
    const std::int64_t c = a - 146097 * b / 4;
    const std::int64_t d = (4 * c + 3) / 1461;
    const std::int64_t e = c - 1461 * d / 4;
    const std::int64_t m = (5 * e + 2) / 153;
    const int dayOfMonth = int(e - (153 * m + 2) / 5 + 1);
    const int month = int(m + 3 - 12 * (m / 10));
    const int year = int(100 * b + d - 4800 + m / 10);
    const auto put = [&](int at, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            out[at + i] = char('0' + value % 10);
    };
    put(0, year, 4);
    out[4] = '-';
    put(5, month, 2);
    out[7] = '-';
    put(8, dayOfMonth, 2);
    out[10] = ' ';
    put(11, ms / 3600000, 2);
    out[13] = ':';
    put(14, ms / 60000 % 60, 2);
    out[16] = ':';
    put(17, ms / 1000 % 60, 2);
    if (ms % 1000 == 0)
        return 19;
    out[19] = '.';
    put(20, ms % 1000, 3);
    return 23;
}

std::string_view trimmed(std::string_view s) {
    const size_t from = s.find_first_not_of(' ');
    if (from == std::string_view::npos)
        return {};
    const size_t to = s.find_last_not_of(" \0"sv);
    return s.substr(from, to - from + 1);
}

void resultText(sqlite3_context *ctx, Cursor *cursor, const codepage::CodePage &cp,
                std::string_view bytes) {
    bool ascii = true;
    for (char ch : bytes)
        if (static_cast<unsigned char>(ch) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) {
        // Never a null pointer: SQLite would make the empty text NULL.
        sqlite3_result_text(ctx, bytes.empty() ? "" : bytes.data(), int(bytes.size()),
                            SQLITE_TRANSIENT);
        return;
    }
    cursor->text = cp.toUnicode(bytes);
    sqlite3_result_text(ctx, cursor->text.data(), int(cursor->text.size()), SQLITE_TRANSIENT);
}

int column(sqlite3_vtab_cursor *cur, sqlite3_context *ctx, int i) {
    // A column an UPDATE leaves alone gets no value: its bytes stay as
    // they are, where text read and written back might not.
    if (sqlite3_vtab_nochange(ctx))
        return SQLITE_OK;
    Cursor *cursor = cursorOf(cur);
    const Table *table = tableOf(cur->pVtab);
    const Layout &layout = table->layout;
    if (!cursor->tuple || i < 0 || i >= int(layout.columns.size())) {
        sqlite3_result_null(ctx);
        return SQLITE_OK;
    }
    const Column &c = layout.columns[size_t(i)];
    const std::string_view bytes(cursor->tuple + c.offset, size_t(c.width));
    if (c.nullBit >= 0 && nullFlag(layout, cursor->tuple, c.nullBit)) {
        sqlite3_result_null(ctx);
        return SQLITE_OK;
    }
    switch (c.kind) {
    case Kind::Text: {
        // Fields are padded with blanks (some writers pad with NULs); the
        // padding is not part of the value, leading blanks are. A blank
        // field is the empty text: dBASE has no NULL for characters.
        const size_t to = bytes.find_last_not_of(" \0"sv);
        resultText(ctx, cursor, *table->codePage,
                   to == std::string_view::npos ? std::string_view() : bytes.substr(0, to + 1));
        break;
    }
    case Kind::Integer:
    case Kind::Real: {
        // Blank (or overflowed, all '*') numbers are empty fields.
        const std::string_view digits = trimmed(bytes);
        if (digits.empty() || digits.find_first_not_of('*') == std::string_view::npos) {
            sqlite3_result_null(ctx);
            break;
        }
        const char *from = digits.data() + (digits.front() == '+' ? 1 : 0);
        const char *to = digits.data() + digits.size();
        // from_chars ignores the locale, which Qt sets from the
        // environment: a decimal comma there must not break the point here.
        if (c.kind == Kind::Integer) {
            sqlite3_int64 n = 0;
            const auto r = std::from_chars(from, to, n);
            if (r.ec == std::errc() && r.ptr == to) {
                sqlite3_result_int64(ctx, n);
                break;
            }
        }
        double d = 0;
        const auto r = std::from_chars(from, to, d);
        // A value the field cannot hold (not a number) is no value.
        if (r.ec == std::errc() && r.ptr == to)
            sqlite3_result_double(ctx, d);
        else
            sqlite3_result_null(ctx);
        break;
    }
    case Kind::Logical:
        switch (bytes.empty() ? ' ' : bytes.front()) {
        case 'T':
        case 't':
        case 'Y':
        case 'y':
            sqlite3_result_int(ctx, 1);
            break;
        case 'F':
        case 'f':
        case 'N':
        case 'n':
            sqlite3_result_int(ctx, 0);
            break;
        default: // '?' or blank: not set
            sqlite3_result_null(ctx);
            break;
        }
        break;
    case Kind::Date: {
        // YYYYMMDD as SQLite's date text; anything that is no day of the
        // calendar ("NotAYear", month 13) is no value.
        const std::string_view d = trimmed(bytes);
        if (d.size() == 8 && d.find_first_not_of("0123456789") == std::string_view::npos &&
            validDay(d)) {
            char iso[10] = {d[0], d[1], d[2], d[3], '-', d[4], d[5], '-', d[6], d[7]};
            sqlite3_result_text(ctx, iso, 10, SQLITE_TRANSIENT);
        } else {
            sqlite3_result_null(ctx);
        }
        break;
    }
    case Kind::Int32:
        sqlite3_result_int64(ctx, std::int32_t(littleEndian(bytes.data(), 4)));
        break;
    case Kind::Currency:
        sqlite3_result_double(ctx, double(std::int64_t(littleEndian(bytes.data(), 8))) / 10000.0);
        break;
    case Kind::Double: {
        const std::uint64_t bits = littleEndian(bytes.data(), 8);
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        if (std::isfinite(d))
            sqlite3_result_double(ctx, d);
        else
            sqlite3_result_null(ctx);
        break;
    }
    case Kind::DateTime: {
        char text[24];
        const int n = dateTimeText(std::int32_t(littleEndian(bytes.data(), 4)),
                                   std::int32_t(littleEndian(bytes.data() + 4, 4)), text);
        if (n > 0)
            sqlite3_result_text(ctx, text, n, SQLITE_TRANSIENT);
        else
            sqlite3_result_null(ctx);
        break;
    }
    case Kind::VarText:
    case Kind::VarBytes: {
        // Shorter than the field: its last byte holds the length.
        std::string_view value = bytes;
        if (c.varBit >= 0 && nullFlag(layout, cursor->tuple, c.varBit) && !bytes.empty())
            value = bytes.substr(
                0, std::min<size_t>(static_cast<unsigned char>(bytes.back()), bytes.size() - 1));
        if (c.kind == Kind::VarText)
            resultText(ctx, cursor, *table->codePage, value);
        else
            sqlite3_result_blob(ctx, value.data(), int(value.size()), SQLITE_TRANSIENT);
        break;
    }
    case Kind::Memo: {
        // The field holds where the text is in the memo file.
        MemoFile::Memo memo;
        QString error;
        if (!cursor->memo.isOpen()) {
            sqlite3_result_null(ctx); // the memo file is missing: see connectTable
        } else if (!cursor->memo.read(bytes, memo, error)) {
            sqlite3_result_error(ctx, error.toUtf8().constData(), -1);
        } else if (memo.null) {
            sqlite3_result_null(ctx);
        } else if (memo.text && !c.binaryMemo) {
            resultText(ctx, cursor, *table->codePage,
                       std::string_view(memo.bytes.constData(), size_t(memo.bytes.size())));
        } else {
            sqlite3_result_blob(ctx, memo.bytes.constData(), int(memo.bytes.size()),
                                SQLITE_TRANSIENT);
        }
        break;
    }
    case Kind::Raw:
        sqlite3_result_blob(ctx, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    return SQLITE_OK;
}

} // namespace

int registerDbaseModule(sqlite3 *handle) {
    // Records are of one length, so any record number is one seek away:
    // rowid bounds (the layer's keyed paging) narrow the scan, and rowid
    // order is the file's own. Changes go to a copy of the file, made at the
    // first change of a transaction; the copy replaces the file when the
    // transaction commits.
    static const sqlite3_module module = localModule({.connect = &connectTable,
                                                      .disconnect = &disconnectTable,
                                                      .open = &openCursor,
                                                      .close = &closeCursor,
                                                      .filter = &filter,
                                                      .next = &next,
                                                      .eof = &atEnd,
                                                      .column = &column,
                                                      .rowid = &rowid});
    return sqlite3_create_module(handle, kDbaseModule, &module, nullptr);
}

QString dbaseTableStatement(const QString &quotedName, const QString &path) {
    return localTableStatement(kDbaseModule, quotedName, path);
}

} // namespace velmoor::da::detail
