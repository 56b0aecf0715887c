/*
 * Serves a Paradox table to SQLite as a virtual table. connectTable opens the file once to settle
 * the code page and the field list, declares the columns from them and stores a factory that
 * builds a ParadoxWriter from the same fields and code page. Each cursor opens its own ParadoxFile
 * and refuses to run if the file's fields no longer match the ones read at connect. filter picks
 * the range of records from the rowid plan, next steps through it, and load reads each record into
 * the cursor's buffer. column then decodes one field's bytes by its type letter into an SQLite
 * value.
 */
#include "paradox_vtab.h"

#include "local_code_pages.h"
#include "local_vtab.h"
#include "paradox_file.h"
#include "paradox_writer.h"

#include "codepage/code_page.h"

#include <QDate>
#include <QFile>
#include <QStringList>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace velmoor::da::detail {

namespace {

// Paradox counts days from 1 January of year 1 (day 1); Qt from the Julian
// day.
constexpr qint64 kDayZero = 1721425;

// The changes of a transaction are made in memory and written as a new file
// at commit (see ParadoxWriter).
struct Table : LocalTable {
    // Read once at connect; their offsets are used against every cursor's record, which is why
    // each cursor checks the file still has this layout.
    std::vector<PxColumn> columns;
    // Owned by the table and set before connect returns, so the writer factory and column() can
    // always dereference it.
    std::unique_ptr<codepage::CodePage> codePage;
};

// One per statement, with its own open file; `record` holds the current record's recordSize()
// bytes.
struct Cursor {
    sqlite3_vtab_cursor base{};
    ParadoxFile file;
    QByteArray record;
    int recno = 0; // 0-based; the rowid is one more
    // One past the last record to visit (0-based), as set by filter.
    int end = 0;
    bool atEnd = true;
    // Reused buffer for converted text; SQLITE_TRANSIENT makes SQLite copy it, so the next column
    // may overwrite it.
    std::string text;
};

// Relies on the sqlite3_vtab being at the start of LocalTable, since connect hands SQLite the
// address of `base`.
Table *tableOf(sqlite3_vtab *vtab) {
    return static_cast<Table *>(reinterpret_cast<LocalTable *>(vtab));
}
Cursor *cursorOf(sqlite3_vtab_cursor *cur) {
    return reinterpret_cast<Cursor *>(cur);
}

// The declared type gives the layer's field type (see type_mapping.cpp).
QString declaredType(const PxColumn &c) {
    switch (c.type) {
    case 'A':
        return QStringLiteral("VARCHAR(%1)").arg(c.length);
    case 'N':
        return QStringLiteral("FLOAT");
    case '$':
        return QStringLiteral("MONEY");
    case 'D':
        return QStringLiteral("DATE");
    case 'M':
        return QStringLiteral("TEXT");
    case 'B':
        return QStringLiteral("BLOB");
    case 'G':
        return QStringLiteral("GRAPHIC");
    case '+':
        return QStringLiteral("AUTOINC");
    case 'L':
        return QStringLiteral("BOOLEAN");
    case 'S':
        return QStringLiteral("SMALLINT");
    case 'I':
        return QStringLiteral("INTEGER");
    case 'T':
        return QStringLiteral("TIME");
    case '@':
        return QStringLiteral("DATETIME");
    case '#':
        return QStringLiteral("NUMERIC(32,%1)").arg(c.decimals);
    case 'F':
        return QStringLiteral("FMTMEMO");
    case 'O':
        return QStringLiteral("OLE");
    default:
        return QStringLiteral("BYTES(%1)").arg(c.length);
    }
}

int connectTable(sqlite3 *db, void *clientData, int argc, const char *const *argv,
                 sqlite3_vtab **out, char **error) {
    applyModuleUse(db, clientData);
    auto table = std::make_unique<Table>();
    if (!pathArgument(argc, argv, kParadoxModule, "Paradox", table->path, error))
        return SQLITE_ERROR;
    // Called at a transaction's first change; it reads columns and codePage from the table, so
    // both must be set before connect returns.
    table->makeWriter = [](const LocalTable &t) -> std::unique_ptr<LocalWriter> {
        const Table &self = static_cast<const Table &>(t);
        return std::make_unique<ParadoxWriter>(self.path, self.columns, *self.codePage);
    };
    QString message;
    ParadoxFile file;
    if (!file.open(table->path, message)) {
        *error = sqlite3_mprintf("%s", message.toUtf8().constData());
        return SQLITE_ERROR;
    }
    // The header names the table's code page; a table without one was
    // written in the system's.
    const std::string cpName = file.codePageName();
    table->codePage = std::make_unique<codepage::CodePage>(
        cpName.empty() ? defaultCodePageFor(table->path) : cpName);
    // Field names are decoded with the code page chosen above, so a header without one still gets
    // the fallback.
    table->columns = file.columns(table->codePage->name());
    // A table whose long memos are in a missing file is reported at once.
    if (file.hasBlobFields() && blobFileOf(table->path).isEmpty()) {
        *error = sqlite3_mprintf("%s has no memo file (.mb)",
                                 QFile::encodeName(table->path).constData());
        return SQLITE_ERROR;
    }
    QStringList defs;
    for (const PxColumn &c : table->columns)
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
    // Opened per statement: an idle table holds nothing open.
    auto cursor = std::make_unique<Cursor>();
    QString message;
    if (!cursor->file.open(table->path, message)) {
        setVtabError(vtab, message);
        return SQLITE_ERROR;
    }
    // The file may have been replaced since connect; reading with stale offsets would decode wrong
    // bytes.
    if (!sameFields(cursor->file.columns(table->codePage->name()), table->columns)) {
        setVtabError(
            vtab,
            QStringLiteral("The fields of %1 changed; open the table again").arg(table->path));
        return SQLITE_ERROR;
    }
    cursor->record.resize(cursor->file.recordSize());
    *out = &cursor.release()->base;
    return SQLITE_OK;
}

int closeCursor(sqlite3_vtab_cursor *cur) {
    delete cursorOf(cur);
    return SQLITE_OK;
}

// Sets atEnd whenever recno reaches end and only then skips the read, so next() past the range
// ends the scan without touching the file.
int load(Cursor *cursor, sqlite3_vtab *vtab) {
    cursor->atEnd = cursor->recno >= cursor->end;
    if (cursor->atEnd)
        return SQLITE_OK;
    QString error;
    if (!cursor->file.read(cursor->recno, cursor->record.data(), error)) {
        setVtabError(vtab, error);
        return SQLITE_ERROR;
    }
    return SQLITE_OK;
}

int filter(sqlite3_vtab_cursor *cur, int plan, const char *, int argc, sqlite3_value **argv) {
    Cursor *cursor = cursorOf(cur);
    // Sets recno to the first record and end to the bound from the plan's arguments and the file's
    // record count.
    rowidRange(plan, argc, argv, cursor->file.recordCount(), cursor->recno, cursor->end);
    return load(cursor, cur->pVtab);
}

int next(sqlite3_vtab_cursor *cur) {
    Cursor *cursor = cursorOf(cur);
    ++cursor->recno;
    return load(cursor, cur->pVtab);
}

int atEnd(sqlite3_vtab_cursor *cur) {
    return cursorOf(cur)->atEnd;
}

int rowid(sqlite3_vtab_cursor *cur, sqlite3_int64 *out) {
    *out = cursorOf(cur)->recno + 1;
    return SQLITE_OK;
}

// Converts non-ASCII bytes through the table's code page into the cursor's text buffer.
void resultText(sqlite3_context *ctx, Cursor *cursor, const codepage::CodePage &cp,
                std::string_view bytes) {
    // ASCII reads as itself in every code page a table names: most text
    // needs no conversion, which costs more than the rest of the record.
    if (std::all_of(bytes.begin(), bytes.end(),
                    [](char ch) { return static_cast<unsigned char>(ch) < 0x80; })) {
        // Never a null pointer: SQLite would make the empty text NULL.
        sqlite3_result_text(ctx, bytes.empty() ? "" : bytes.data(), int(bytes.size()),
                            SQLITE_TRANSIENT);
        return;
    }
    cursor->text = cp.toUnicode(bytes);
    sqlite3_result_text(ctx, cursor->text.data(), int(cursor->text.size()), SQLITE_TRANSIENT);
}

void resultQString(sqlite3_context *ctx, const QString &text) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Example: 45296500 ms gives "12:34:56.500"; 45296000 gives "12:34:56", the milliseconds dropped
// when they are zero.
QString timeText(qint64 ms) {
    const QTime t = QTime::fromMSecsSinceStartOfDay(int(ms));
    return t.toString(ms % 1000 ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
}

int column(sqlite3_vtab_cursor *cur, sqlite3_context *ctx, int i) {
    // A column an UPDATE leaves alone keeps its bytes.
    if (sqlite3_vtab_nochange(ctx))
        return SQLITE_OK;
    Cursor *cursor = cursorOf(cur);
    const Table *table = tableOf(cur->pVtab);
    // Past the end or for a column index outside the field list, the value is NULL.
    if (cursor->atEnd || i < 0 || i >= int(table->columns.size())) {
        sqlite3_result_null(ctx);
        return SQLITE_OK;
    }
    const PxColumn &c = table->columns[size_t(i)];
    char *field = cursor->record.data() + c.offset;
    // An empty field is all zero bytes, which the readers answer false to.
    switch (c.type) {
    case 'A': {
        // Text is padded with zero bytes; a text that fills the whole field has no zero, so its
        // size is the field length.
        const auto *end = static_cast<const char *>(std::memchr(field, 0, size_t(c.length)));
        const size_t size = end ? size_t(end - field) : size_t(c.length);
        if (size == 0)
            sqlite3_result_null(ctx);
        else
            resultText(ctx, cursor, *table->codePage, std::string_view(field, size));
        break;
    }
    case 'S': {
        qint16 value = 0;
        if (readShort(field, value))
            sqlite3_result_int(ctx, value);
        else
            sqlite3_result_null(ctx);
        break;
    }
    case 'I':
    case '+':
    case 'D':
    case 'T': {
        qint32 value = 0;
        if (!readLong(field, value))
            sqlite3_result_null(ctx);
        else if (c.type == 'D')
            resultQString(ctx, QDate::fromJulianDay(value + kDayZero).toString(Qt::ISODate));
        else if (c.type == 'T')
            resultQString(ctx, timeText(value));
        else
            sqlite3_result_int64(ctx, value);
        break;
    }
    case 'N':
    case '$':
    case '@': {
        double value = 0;
        if (!readDouble(field, value)) {
            sqlite3_result_null(ctx);
        } else if (c.type == '@') {
            // Milliseconds from the start of day 0.
            const qint64 ms = qint64(std::llround(value));
            // Example: 2 days and one hour, 176400000 ms, gives days 2 and 3600000 left, shown as
            // "0001-01-02 01:00:00".
            const qint64 days = ms / 86400000;
            resultQString(ctx, QDate::fromJulianDay(days + kDayZero).toString(Qt::ISODate) + u' ' +
                                   timeText(ms % 86400000));
        } else {
            sqlite3_result_double(ctx, value);
        }
        break;
    }
    case 'L': {
        qint8 value = 0;
        if (readByte(field, value))
            sqlite3_result_int(ctx, value != 0);
        else
            sqlite3_result_null(ctx);
        break;
    }
    case '#': {
        // The 32-digit decimal comes back as a double parsed from its text, so SQL sees a FLOAT
        // value.
        const std::string text = bcdToText(reinterpret_cast<const unsigned char *>(field));
        if (text.empty())
            sqlite3_result_null(ctx);
        else
            sqlite3_result_double(ctx, std::strtod(text.c_str(), nullptr));
        break;
    }
    case 'M':
    case 'F':
    case 'B':
    case 'O':
    case 'G': {
        QByteArray bytes;
        bool null = true;
        QString error;
        // A missing or damaged blob file fails only this column with an SQL error; M and F are
        // text in the code page, B, O and G raw bytes.
        if (!cursor->file.readBlob(c, field, bytes, null, error))
            sqlite3_result_error(ctx, error.toUtf8().constData(), -1);
        else if (null)
            sqlite3_result_null(ctx);
        else if (c.type == 'M' || c.type == 'F')
            resultText(ctx, cursor, *table->codePage,
                       std::string_view(bytes.constData(), size_t(bytes.size())));
        else
            sqlite3_result_blob(ctx, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        // Any other field is returned as its raw bytes, NULL when all are zero.
        bool empty = true;
        for (int k = 0; k < c.length && empty; ++k)
            empty = field[k] == 0;
        if (empty)
            sqlite3_result_null(ctx);
        else
            sqlite3_result_blob(ctx, field, c.length, SQLITE_TRANSIENT);
        break;
    }
    }
    return SQLITE_OK;
}

} // namespace

// The module is built once and the same static table is given to every connection it is registered
// on.
int registerParadoxModule(sqlite3 *handle, ModuleUse use) {
    // pxlib finds any record by its number through the block list it
    // builds at open, so rowid bounds narrow the scan. The records are read
    // into the writer by the first change of a transaction.
    static const sqlite3_module module = localModule({.connect = &connectTable,
                                                      .disconnect = &disconnectTable,
                                                      .open = &openCursor,
                                                      .close = &closeCursor,
                                                      .filter = &filter,
                                                      .next = &next,
                                                      .eof = &atEnd,
                                                      .column = &column,
                                                      .rowid = &rowid});
    return sqlite3_create_module(handle, kParadoxModule, &module, moduleClientData(use));
}

QString paradoxTableStatement(const QString &quotedName, const QString &path) {
    return localTableStatement(kParadoxModule, quotedName, path);
}

} // namespace velmoor::da::detail
