#include "dbase_vtab.h"

#include "dbase_layout.h"
#include "dbase_memo.h"
#include "dbase_writer.h"
#include "local_vtab.h"

#include "codepage/code_page.h"

#include <QFile>
#include <QFileInfo>

#include <shapefil.h>

#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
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
        {0x01, "CP437"},     {0x02, "CP850"},        {0x03, "CP1252"},
        {0x04, "MACINTOSH"}, {0x08, "CP865"},        {0x0A, "CP850"},
        {0x0B, "CP437"},     {0x0D, "CP437"},        {0x0E, "CP850"},
        {0x0F, "CP437"},     {0x10, "CP850"},        {0x11, "CP437"},
        {0x12, "CP850"},     {0x13, "CP932"},        {0x14, "CP850"},
        {0x15, "CP437"},     {0x16, "CP850"},        {0x17, "CP865"},
        {0x18, "CP437"},     {0x19, "CP437"},        {0x1A, "CP850"},
        {0x1B, "CP437"},     {0x1C, "CP863"},        {0x1D, "CP850"},
        {0x1F, "CP852"},     {0x22, "CP852"},        {0x23, "CP852"},
        {0x24, "CP860"},     {0x25, "CP850"},        {0x26, "CP866"},
        {0x37, "CP850"},     {0x40, "CP852"},        {0x4D, "CP936"},
        {0x4E, "CP949"},     {0x4F, "CP950"},        {0x50, "CP874"},
        {0x57, "CP1252"},    {0x58, "CP1252"},       {0x59, "CP1252"},
        {0x64, "CP852"},     {0x65, "CP866"},        {0x66, "CP865"},
        {0x67, "CP861"},     {0x6A, "CP737"},        {0x6B, "CP857"},
        {0x6C, "CP863"},     {0x78, "CP950"},        {0x79, "CP949"},
        {0x7A, "CP936"},     {0x7B, "CP932"},        {0x7C, "CP874"},
        {0x7D, "CP1255"},    {0x7E, "CP1256"},       {0x87, "CP852"},
        {0x88, "CP857"},     {0x96, "MAC-CYRILLIC"}, {0x97, "MACCENTRALEUROPE"},
        {0x98, "MACGREEK"},  {0xC8, "CP1250"},       {0xC9, "CP1251"},
        {0xCA, "CP1254"},    {0xCB, "CP1253"},       {0xCC, "CP1257"},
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

std::vector<Column> columnsOf(DBFHandle dbf, const codepage::CodePage &cp) {
    std::vector<Column> out;
    const int n = DBFGetFieldCount(dbf);
    for (int i = 0; i < n; ++i) {
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0, decimals = 0;
        DBFGetFieldInfo(dbf, i, name, &width, &decimals);
        Column c;
        c.name = QString::fromStdString(cp.toUnicode(name)).trimmed();
        if (c.name.isEmpty())
            c.name = QStringLiteral("FIELD%1").arg(i + 1);
        c.native = DBFGetNativeFieldType(dbf, i);
        c.width = width;
        c.decimals = decimals;
        // shapelib counts the deletion flag in the offsets.
        c.offset = dbf->panFieldOffset[i];
        switch (c.native) {
        case 'C':
            c.kind = Kind::Text;
            break;
        case 'N':
            c.kind = decimals > 0 ? Kind::Real : Kind::Integer;
            break;
        case 'F':
            c.kind = Kind::Real;
            break;
        case 'L':
            c.kind = Kind::Logical;
            break;
        case 'D':
            c.kind = Kind::Date;
            break;
        case 'M':
            c.kind = Kind::Memo;
            break;
        default:
            c.kind = Kind::Raw;
            break;
        }
        out.push_back(c);
    }
    return out;
}

// The declared type gives the layer's field type: VARCHAR(n) ftString,
// INTEGER ftInteger, BIGINT ftLargeint, FLOAT ftFloat, BOOLEAN ftBoolean,
// DATE ftDate, TEXT ftMemo, BLOB ftBlob.
QString declaredType(const Column &c) {
    switch (c.kind) {
    case Kind::Text:
        return QStringLiteral("VARCHAR(%1)").arg(c.width);
    case Kind::Integer:
        // Nine digits always fit a 32-bit integer; ten may not.
        return c.width > 9 ? QStringLiteral("BIGINT") : QStringLiteral("INTEGER");
    case Kind::Real:
        return QStringLiteral("FLOAT");
    case Kind::Logical:
        return QStringLiteral("BOOLEAN");
    case Kind::Date:
        return QStringLiteral("DATE");
    case Kind::Memo:
        return QStringLiteral("TEXT");
    case Kind::Raw:
        break;
    }
    return QStringLiteral("BLOB");
}

} // namespace

bool sameLayout(DBFHandle dbf, const std::vector<Column> &columns) {
    if (DBFGetFieldCount(dbf) != int(columns.size()))
        return false;
    for (int i = 0; i < int(columns.size()); ++i) {
        int width = 0, decimals = 0;
        DBFGetFieldInfo(dbf, i, nullptr, &width, &decimals);
        const Column &c = columns[size_t(i)];
        if (DBFGetNativeFieldType(dbf, i) != c.native || width != c.width ||
            decimals != c.decimals || dbf->panFieldOffset[i] != c.offset)
            return false;
    }
    return true;
}

namespace {

// The changes of a transaction are made to a copy of the file (see
// DbaseWriter).
struct Table : LocalTable {
    std::vector<Column> columns;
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
        return std::make_unique<DbaseWriter>(self.path, self.columns, *self.codePage);
    };
    QString message;
    DBFHandle dbf = openChecked(table->path, message, "rb");
    if (!dbf) {
        *error = sqlite3_mprintf("%s", message.toUtf8().constData());
        return SQLITE_ERROR;
    }
    // The language driver names the table's code page; a table without one
    // was written in the system's.
    const std::string cpName = codePageOfDriver(dbf->iLanguageDriver);
    table->codePage = cpName.empty() ? std::make_unique<codepage::CodePage>()
                                     : std::make_unique<codepage::CodePage>(cpName);
    table->columns = columnsOf(dbf, *table->codePage);
    DBFClose(dbf);
    for (const Column &c : table->columns)
        table->hasMemo = table->hasMemo || c.kind == Kind::Memo;
    // A table whose memo file is gone is reported at once, by name.
    if (MemoFile memo; table->hasMemo && !memo.open(table->path, message)) {
        *error = sqlite3_mprintf("%s", message.toUtf8().constData());
        return SQLITE_ERROR;
    }

    QStringList defs;
    for (const Column &c : table->columns)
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
    if (!sameLayout(dbf, table->columns)) {
        DBFClose(dbf);
        setVtabError(
            vtab,
            QStringLiteral("The fields of %1 changed; open the table again").arg(table->path));
        return SQLITE_ERROR;
    }
    auto cursor = std::make_unique<Cursor>();
    if (table->hasMemo && !cursor->memo.open(table->path, message)) {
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
        sqlite3_result_text(ctx, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT);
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
    if (!cursor->tuple || i < 0 || i >= int(table->columns.size())) {
        sqlite3_result_null(ctx);
        return SQLITE_OK;
    }
    const Column &c = table->columns[size_t(i)];
    const std::string_view bytes(cursor->tuple + c.offset, size_t(c.width));
    switch (c.kind) {
    case Kind::Text: {
        // Fields are padded with blanks (some writers pad with NULs); the
        // padding is not part of the value, leading blanks are.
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
        if (r.ec == std::errc() && r.ptr == to)
            sqlite3_result_double(ctx, d);
        else // not a number: shown as written rather than lost
            resultText(ctx, cursor, *table->codePage, digits);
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
        const std::string_view d = trimmed(bytes);
        if (d.empty() || d == "00000000"sv) {
            sqlite3_result_null(ctx);
        } else if (d.size() == 8 && d.find_first_not_of("0123456789") == std::string_view::npos) {
            // YYYYMMDD as SQLite's date text.
            std::string iso;
            iso.reserve(10);
            iso.append(d.substr(0, 4)).append(1, '-').append(d.substr(4, 2)).append(1, '-');
            iso.append(d.substr(6, 2));
            sqlite3_result_text(ctx, iso.data(), int(iso.size()), SQLITE_TRANSIENT);
        } else {
            resultText(ctx, cursor, *table->codePage, d);
        }
        break;
    }
    case Kind::Memo: {
        // The field holds where the text is in the memo file.
        MemoFile::Memo memo;
        QString error;
        if (!cursor->memo.read(bytes, memo, error)) {
            sqlite3_result_error(ctx, error.toUtf8().constData(), -1);
        } else if (memo.null) {
            sqlite3_result_null(ctx);
        } else if (memo.text) {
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
