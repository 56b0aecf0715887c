#include "dbase_vtab.h"

#include "dbase_layout.h"
#include "dbase_level7.h"
#include "dbase_memo.h"
#include "dbase_values.h"
#include "dbase_writer.h"
#include "local_code_pages.h"
#include "local_vtab.h"

#include "codepage/code_page.h"

#include <QFile>
#include <QFileInfo>

#include <shapefil.h>

#include <QStringList>

#include <algorithm>
#include <bit>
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
    case Kind::Level7Integer:
        return c.autoIncrement ? QStringLiteral("AUTOINC") : QStringLiteral("INTEGER");
    case Kind::Real:
    case Kind::Double:
    case Kind::Level7Double:
        return QStringLiteral("FLOAT");
    case Kind::Currency:
        return QStringLiteral("CURRENCY");
    case Kind::Logical:
        return QStringLiteral("BOOLEAN");
    case Kind::Date:
        return QStringLiteral("DATE");
    case Kind::DateTime:
    case Kind::Level7Timestamp:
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

// The changes of a transaction are made to a copy of the file (see
// DbaseWriter). dBASE 7 tables are read by a header reader of our own and
// are not changed: shapelib, which the writer builds on, cannot open them.
struct Table : LocalTable {
    Layout layout;
    std::unique_ptr<codepage::CodePage> codePage;
    bool hasMemo = false;
    bool level7 = false;
};

// Where a file's records are, read from its header at each statement.
struct RecordArea {
    qint64 headerLength = 0;
    int recordLength = 0;
    int records = 0;
};

struct Cursor {
    sqlite3_vtab_cursor base{};
    RecordArea area;
    // Records are read in blocks of many straight from the file: shapelib
    // seeks before every record, which costs a system call each.
    QFile file;
    QByteArray block;
    int blockFirst = 0; // record number of the block's first record
    int blockRecords = 0;
    int record = 0; // 0-based; the rowid is one more
    int end = 0;    // one past the last record to visit
    // The current record, in `block`. The scan may write a NUL into a text
    // field's padding (see resultText); a NUL there is padding all the same.
    char *tuple = nullptr;
    MemoFile memo;    // open when the table has memo fields
    std::string text; // converted text, valid until the next column
};

Table *tableOf(sqlite3_vtab *vtab) {
    return static_cast<Table *>(reinterpret_cast<LocalTable *>(vtab));
}
Cursor *cursorOf(sqlite3_vtab_cursor *cur) {
    return reinterpret_cast<Cursor *>(cur);
}

int connectTable(sqlite3 *db, void *clientData, int argc, const char *const *argv,
                 sqlite3_vtab **out, char **error) {
    applyModuleUse(db, clientData);
    auto table = std::make_unique<Table>();
    if (!pathArgument(argc, argv, kDbaseModule, "dBASE", table->path, error))
        return SQLITE_ERROR;
    QString message;
    Level7Header header;
    DBFHandle dbf = nullptr;
    table->level7 = isLevel7File(table->path);
    if (table->level7 ? !readLevel7Header(table->path, header, message)
                      : !(dbf = openChecked(table->path, message, "rb"))) {
        *error = sqlite3_mprintf("%s", message.toUtf8().constData());
        return SQLITE_ERROR;
    }
    // The language driver names the table's code page; a table without one
    // was written in the folder alias's (LANGDRIVER) or the system's.
    const std::string cpName =
        table->level7 ? level7CodePage(header) : codePageOfDriver(dbf->iLanguageDriver);
    table->codePage = std::make_unique<codepage::CodePage>(
        cpName.empty() ? defaultCodePageFor(table->path) : cpName);
    if (table->level7) {
        table->layout = level7Layout(header, *table->codePage);
        table->makeWriter = [](const LocalTable &t) -> std::unique_ptr<LocalWriter> {
            return std::make_unique<RefusingWriter>(
                QStringLiteral("%1 is a dBASE 7 table, which opens read-only; it was not changed")
                    .arg(t.path));
        };
    } else {
        table->layout = layoutOf(dbf, *table->codePage);
        DBFClose(dbf);
        table->makeWriter = [](const LocalTable &t) -> std::unique_ptr<LocalWriter> {
            const Table &self = static_cast<const Table &>(t);
            return std::make_unique<DbaseWriter>(self.path, self.layout, *self.codePage);
        };
    }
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

// Reads the table's header again, for a statement: where its records are
// now, and whether its fields are still those the table was made with.
bool readRecordArea(const Table &table, RecordArea &area, QString &error) {
    bool same = false;
    if (table.level7) {
        Level7Header header;
        if (!readLevel7Header(table.path, header, error))
            return false;
        same = sameLevel7Layout(header, table.layout);
        area = {header.headerLength, header.recordLength, header.records};
    } else {
        DBFHandle dbf = openChecked(table.path, error, "rb");
        if (!dbf)
            return false;
        same = sameLayout(dbf, table.layout);
        area = {dbf->nHeaderLength, dbf->nRecordLength, DBFGetRecordCount(dbf)};
        DBFClose(dbf);
    }
    if (!same)
        error = QStringLiteral("The fields of %1 changed; open the table again").arg(table.path);
    return same;
}

int openCursor(sqlite3_vtab *vtab, sqlite3_vtab_cursor **out) {
    Table *table = tableOf(vtab);
    // The file is opened per statement, so that an idle table holds nothing
    // open and other programs can write it meanwhile.
    QString message;
    auto cursor = std::make_unique<Cursor>();
    if (!readRecordArea(*table, cursor->area, message) ||
        (table->hasMemo && !cursor->memo.open(table->path, message) && !cursor->memo.isMissing())) {
        setVtabError(vtab, message);
        return SQLITE_ERROR;
    }
    cursor->file.setFileName(table->path);
    if (!cursor->file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        setVtabError(
            vtab,
            QStringLiteral("%1 cannot be read: %2").arg(table->path, cursor->file.errorString()));
        return SQLITE_ERROR;
    }
    *out = &cursor.release()->base;
    return SQLITE_OK;
}

int closeCursor(sqlite3_vtab_cursor *cur) {
    delete cursorOf(cur);
    return SQLITE_OK;
}

// The bytes of a record (with its deletion flag), read with the records
// after it up to `end` or a block's worth; null when the file is short.
char *recordAt(Cursor *cursor, int record) {
    const int length = cursor->area.recordLength;
    if (record < cursor->blockFirst || record >= cursor->blockFirst + cursor->blockRecords) {
        constexpr int kBlockBytes = 256 * 1024;
        const int count = std::max(1, std::min(cursor->end - record, kBlockBytes / length));
        cursor->block.resize(qsizetype(count) * length);
        const qint64 at = cursor->area.headerLength + qint64(record) * length;
        const qint64 got = cursor->file.seek(at)
                               ? cursor->file.read(cursor->block.data(), cursor->block.size())
                               : -1;
        cursor->blockFirst = record;
        cursor->blockRecords = got > 0 ? int(got / length) : 0;
        if (cursor->blockRecords == 0)
            return nullptr;
    }
    return cursor->block.data() + qsizetype(record - cursor->blockFirst) * length;
}

// Moves to the first record from `record` on that is not deleted.
int settle(Cursor *cursor, sqlite3_vtab *vtab) {
    cursor->tuple = nullptr;
    for (; cursor->record < cursor->end; ++cursor->record) {
        char *tuple = recordAt(cursor, cursor->record);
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
    rowidRange(plan, argc, argv, cursor->area.records, cursor->record, cursor->end);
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

// Eight bytes at p as one number, in the machine's order (the tests below
// look at every byte alike).
std::uint64_t word(const char *p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// A field without the padding at its end: blanks, or the NULs some writers
// pad with. A byte is padding when it is 0x20 or 0 (all its bits but 0x20
// clear), so a word of eight with those bits masked off tells by its
// leading zero bytes how much of its end is padding: the scan ends at the
// first word holding a value's byte, where a byte loop paid for every blank
// of every field.
std::string_view withoutPadding(std::string_view s) {
    constexpr std::uint64_t kValueBits = 0xDFDFDFDFDFDFDFDFu;
    size_t n = s.size();
    if constexpr (std::endian::native == std::endian::little) {
        for (; n >= 8; n -= 8) {
            // The word's last byte in memory is its highest.
            if (const std::uint64_t bits = word(s.data() + n - 8) & kValueBits)
                return s.substr(0, n - size_t(std::countl_zero(bits) / 8));
        }
    }
    while (n > 0 && (static_cast<unsigned char>(s[n - 1]) & 0xDF) == 0)
        --n;
    return s.substr(0, n);
}

// The same without the leading blanks too (numbers and dates), passed a
// word at a time as well: numbers are right-aligned in their fields.
std::string_view trimmed(std::string_view s) {
    s = withoutPadding(s);
    size_t from = 0;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kBlanks = 0x2020202020202020u;
        for (; from + 8 <= s.size(); from += 8) {
            // The word's first byte in memory is its lowest.
            if (const std::uint64_t other = word(s.data() + from) ^ kBlanks)
                return s.substr(from + size_t(std::countr_zero(other) / 8));
        }
    }
    while (from < s.size() && s[from] == ' ')
        ++from;
    return s.substr(from);
}

// `after`, when not null, is the byte after the text, free to become its
// NUL: a field's padding.
void resultText(sqlite3_context *ctx, Cursor *cursor, const codepage::CodePage &cp,
                std::string_view bytes, char *after = nullptr) {
    // Whether any byte is 0x80 or above (not ASCII), or 0, eight bytes at a
    // time: a byte b is 0 where (b - 1) & ~b has its high bit set.
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    std::uint64_t high = 0;
    std::uint64_t zero = 0;
    const auto take = [&](std::uint64_t w) {
        high |= w;
        zero |= (w - kOnes) & ~w;
    };
    const size_t n = bytes.size();
    size_t i = 0;
    for (; i + 8 <= n; i += 8)
        take(word(bytes.data() + i));
    // The last few bytes as the end of a word that overlaps the one before:
    // a byte looked at twice changes nothing.
    if (i < n && n >= 8) {
        take(word(bytes.data() + n - 8));
        i = n;
    }
    bool nul = (zero & kHighs) != 0;
    for (; i < n; ++i) {
        high |= static_cast<unsigned char>(bytes[i]);
        nul |= bytes[i] == '\0';
    }
    const bool ascii = (high & kHighs) == 0;
    // ASCII is the same bytes in every code page and in UTF-8: the text can
    // go from the record itself when there is room for its NUL.
    if (ascii && !nul && after) {
        *after = '\0';
        sqlite3_result_text(ctx, bytes.data(), -1, SQLITE_TRANSIENT);
        return;
    }
    if (ascii)
        cursor->text.assign(bytes);
    else
        cursor->text = cp.toUnicode(bytes);
    // A text whose length SQLite measured itself is known to end in a NUL;
    // one given with its length gets the NUL when the row is read, by
    // growing SQLite's copy again (a reallocation per value). So the text
    // goes NUL-terminated with its length left to SQLite, unless it holds
    // a NUL of its own.
    sqlite3_result_text(ctx, cursor->text.c_str(), nul ? int(cursor->text.size()) : -1,
                        SQLITE_TRANSIENT);
}

// A text the module wrote itself into `text`, which has room for one byte
// more: NUL-terminated, for the reason given above.
void resultOwnText(sqlite3_context *ctx, char *text, int n) {
    text[n] = '\0';
    sqlite3_result_text(ctx, text, -1, SQLITE_TRANSIENT);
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
        const std::string_view value = withoutPadding(bytes);
        resultText(ctx, cursor, *table->codePage, value,
                   value.size() < bytes.size() ? cursor->tuple + c.offset + value.size() : nullptr);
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
        if (shortDecimal(from, to, d)) {
            sqlite3_result_double(ctx, d);
            break;
        }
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
        if (d.size() == 8 &&
            std::all_of(d.begin(), d.end(), [](char ch) { return ch >= '0' && ch <= '9'; }) &&
            validDay(d)) {
            char iso[11] = {d[0], d[1], d[2], d[3], '-', d[4], d[5], '-', d[6], d[7]};
            resultOwnText(ctx, iso, 10);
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
            resultOwnText(ctx, text, n);
        else
            sqlite3_result_null(ctx);
        break;
    }
    case Kind::Level7Integer: {
        std::int32_t n = 0;
        if (level7Integer(bytes.data(), n))
            sqlite3_result_int64(ctx, n);
        else
            sqlite3_result_null(ctx);
        break;
    }
    case Kind::Level7Double: {
        double d = 0;
        if (level7Double(bytes.data(), d))
            sqlite3_result_double(ctx, d);
        else
            sqlite3_result_null(ctx);
        break;
    }
    case Kind::Level7Timestamp: {
        char text[24];
        if (const int n = level7TimestampText(bytes.data(), text); n > 0)
            resultOwnText(ctx, text, n);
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

int registerDbaseModule(sqlite3 *handle, ModuleUse use) {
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
    return sqlite3_create_module(handle, kDbaseModule, &module, moduleClientData(use));
}

QString dbaseTableStatement(const QString &quotedName, const QString &path) {
    return localTableStatement(kDbaseModule, quotedName, path);
}

} // namespace velmoor::da::detail
