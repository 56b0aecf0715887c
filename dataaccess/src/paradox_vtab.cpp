#include "paradox_vtab.h"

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

struct Table {
    sqlite3_vtab base{};
    QString path;
    std::vector<PxColumn> columns;
    std::unique_ptr<codepage::CodePage> codePage;
    std::unique_ptr<ParadoxWriter> writer;
};

struct Cursor {
    sqlite3_vtab_cursor base{};
    ParadoxFile file;
    QByteArray record;
    int recno = 0; // 0-based; the rowid is one more
    int end = 0;
    bool atEnd = true;
    std::string text;
};

Table *tableOf(sqlite3_vtab *vtab) {
    return reinterpret_cast<Table *>(vtab);
}
Cursor *cursorOf(sqlite3_vtab_cursor *cur) {
    return reinterpret_cast<Cursor *>(cur);
}

void setError(sqlite3_vtab *vtab, const QString &message) {
    sqlite3_free(vtab->zErrMsg);
    vtab->zErrMsg = sqlite3_mprintf("%s", message.toUtf8().constData());
}

QString unquoteArgument(const char *arg) {
    QString text = QString::fromUtf8(arg).trimmed();
    if (text.size() >= 2 && text.front() == u'\'' && text.back() == u'\'') {
        text = text.mid(1, text.size() - 2);
        text.replace(QStringLiteral("''"), QStringLiteral("'"));
    }
    return text;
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

int connectTable(sqlite3 *db, void *, int argc, const char *const *argv, sqlite3_vtab **out,
                 char **error) {
    if (argc != 4) {
        *error = sqlite3_mprintf("%s needs the path of one Paradox file", kParadoxModule);
        return SQLITE_ERROR;
    }
    auto table = std::make_unique<Table>();
    table->path = unquoteArgument(argv[3]);
    QString message;
    ParadoxFile file;
    if (!file.open(table->path, message)) {
        *error = sqlite3_mprintf("%s", message.toUtf8().constData());
        return SQLITE_ERROR;
    }
    // The header names the table's code page; a table without one was
    // written in the system's.
    const std::string cpName = file.codePageName();
    table->codePage = cpName.empty() ? std::make_unique<codepage::CodePage>()
                                     : std::make_unique<codepage::CodePage>(cpName);
    table->columns = file.columns(table->codePage->name());
    // A table whose long memos are in a missing file is reported at once.
    if (file.hasBlobFields() && blobFileOf(table->path).isEmpty()) {
        *error = sqlite3_mprintf("%s has no memo file (.mb)",
                                 QFile::encodeName(table->path).constData());
        return SQLITE_ERROR;
    }
    QStringList defs;
    for (const PxColumn &c : table->columns) {
        QString name = c.name;
        name.replace(u'"', QStringLiteral("\"\""));
        defs << u'"' + name + QStringLiteral("\" ") + declaredType(c);
    }
    const QByteArray schema =
        (QStringLiteral("CREATE TABLE x(") + defs.join(QStringLiteral(", ")) + u')').toUtf8();
    const int rc = sqlite3_declare_vtab(db, schema.constData());
    if (rc != SQLITE_OK) {
        *error = sqlite3_mprintf("%s: %s", QFile::encodeName(table->path).constData(),
                                 sqlite3_errmsg(db));
        return rc;
    }
    *out = &table.release()->base;
    return SQLITE_OK;
}

int disconnectTable(sqlite3_vtab *vtab) {
    delete tableOf(vtab);
    return SQLITE_OK;
}

enum : int { kRowidEq = 1, kRowidLower = 2, kRowidUpper = 4 };

int bestIndex(sqlite3_vtab *, sqlite3_index_info *info) {
    // pxlib finds any record by its number through the block list it
    // builds at open, so rowid bounds narrow the scan.
    int eq = -1, lower = -1, upper = -1;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto &c = info->aConstraint[i];
        if (!c.usable || c.iColumn != -1)
            continue;
        if (c.op == SQLITE_INDEX_CONSTRAINT_EQ && eq < 0)
            eq = i;
        else if ((c.op == SQLITE_INDEX_CONSTRAINT_GT || c.op == SQLITE_INDEX_CONSTRAINT_GE) &&
                 lower < 0)
            lower = i;
        else if ((c.op == SQLITE_INDEX_CONSTRAINT_LT || c.op == SQLITE_INDEX_CONSTRAINT_LE) &&
                 upper < 0)
            upper = i;
    }
    int argv = 0, plan = 0;
    // SQLite checks every bound again (omit stays 0): bounds may be loose.
    if (eq >= 0) {
        plan |= kRowidEq;
        info->aConstraintUsage[eq].argvIndex = ++argv;
    } else {
        if (lower >= 0) {
            plan |= kRowidLower;
            info->aConstraintUsage[lower].argvIndex = ++argv;
        }
        if (upper >= 0) {
            plan |= kRowidUpper;
            info->aConstraintUsage[upper].argvIndex = ++argv;
        }
    }
    info->idxNum = plan;
    const double records = 1e6;
    info->estimatedCost = eq >= 0 ? 1.0 : (lower >= 0 || upper >= 0) ? records / 4 : records;
    if (eq >= 0) {
        info->estimatedRows = 1;
        info->idxFlags = SQLITE_INDEX_SCAN_UNIQUE;
    }
    if (info->nOrderBy == 1 && info->aOrderBy[0].iColumn == -1 && !info->aOrderBy[0].desc)
        info->orderByConsumed = 1;
    return SQLITE_OK;
}

int openCursor(sqlite3_vtab *vtab, sqlite3_vtab_cursor **out) {
    Table *table = tableOf(vtab);
    // Opened per statement: an idle table holds nothing open.
    auto cursor = std::make_unique<Cursor>();
    QString message;
    if (!cursor->file.open(table->path, message)) {
        setError(vtab, message);
        return SQLITE_ERROR;
    }
    if (!sameFields(cursor->file.columns(table->codePage->name()), table->columns)) {
        setError(vtab,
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

int load(Cursor *cursor, sqlite3_vtab *vtab) {
    cursor->atEnd = cursor->recno >= cursor->end;
    if (cursor->atEnd)
        return SQLITE_OK;
    QString error;
    if (!cursor->file.read(cursor->recno, cursor->record.data(), error)) {
        setError(vtab, error);
        return SQLITE_ERROR;
    }
    return SQLITE_OK;
}

bool boundOf(sqlite3_value *value, bool lower, sqlite3_int64 &out) {
    switch (sqlite3_value_numeric_type(value)) {
    case SQLITE_INTEGER:
        out = sqlite3_value_int64(value);
        return true;
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(value);
        if (!std::isfinite(d))
            return false;
        out = sqlite3_int64(lower ? std::floor(d) : std::ceil(d));
        return true;
    }
    default:
        return false;
    }
}

int filter(sqlite3_vtab_cursor *cur, int plan, const char *, int argc, sqlite3_value **argv) {
    Cursor *cursor = cursorOf(cur);
    const sqlite3_int64 records = cursor->file.recordCount();
    sqlite3_int64 first = 1, last = records, bound = 0;
    int arg = 0;
    if ((plan & kRowidEq) && arg < argc) {
        sqlite3_value *v = argv[arg++];
        if (sqlite3_value_type(v) == SQLITE_NULL) {
            first = 1;
            last = 0;
        } else if (boundOf(v, true, bound)) {
            first = last = bound;
        }
    }
    if ((plan & kRowidLower) && arg < argc && boundOf(argv[arg++], true, bound))
        first = std::max(first, bound);
    if ((plan & kRowidUpper) && arg < argc && boundOf(argv[arg++], false, bound))
        last = std::min(last, bound);
    first = std::max<sqlite3_int64>(first, 1);
    last = std::min(last, records);
    cursor->recno = int(first - 1);
    cursor->end = last >= first ? int(last) : cursor->recno;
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

void resultText(sqlite3_context *ctx, Cursor *cursor, const codepage::CodePage &cp,
                std::string_view bytes) {
    cursor->text = cp.toUnicode(bytes);
    sqlite3_result_text(ctx, cursor->text.data(), int(cursor->text.size()), SQLITE_TRANSIENT);
}

void resultQString(sqlite3_context *ctx, const QString &text) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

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
    if (cursor->atEnd || i < 0 || i >= int(table->columns.size())) {
        sqlite3_result_null(ctx);
        return SQLITE_OK;
    }
    const PxColumn &c = table->columns[size_t(i)];
    char *field = cursor->record.data() + c.offset;
    // An empty field is all zero bytes, which the readers answer false to.
    switch (c.type) {
    case 'A': {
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

int update(sqlite3_vtab *vtab, int argc, sqlite3_value **argv, sqlite3_int64 *rowidOut) {
    Table *table = tableOf(vtab);
    QString error;
    if (!table->writer) {
        auto writer =
            std::make_unique<ParadoxWriter>(table->path, table->columns, *table->codePage);
        if (!writer->start(error)) {
            setError(vtab, error);
            return SQLITE_ERROR;
        }
        table->writer = std::move(writer);
    }
    ParadoxWriter &w = *table->writer;
    const auto recordOf = [](sqlite3_value *v) {
        return sqlite3_value_type(v) == SQLITE_INTEGER ? sqlite3_value_int64(v) - 1 : -1;
    };
    bool ok = false;
    if (argc == 1) {
        ok = w.remove(recordOf(argv[0]), error);
    } else if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        if (sqlite3_value_type(argv[1]) != SQLITE_NULL) {
            setError(vtab, QStringLiteral("The record number of a new record in %1 is given "
                                          "by the file")
                               .arg(table->path));
            return SQLITE_CONSTRAINT;
        }
        qint64 record = -1;
        ok = w.append(argv + 2, record, error);
        *rowidOut = record + 1;
    } else {
        if (sqlite3_value_int64(argv[0]) != sqlite3_value_int64(argv[1])) {
            setError(vtab, QStringLiteral("The record number of a record in %1 cannot change")
                               .arg(table->path));
            return SQLITE_CONSTRAINT;
        }
        ok = w.update(recordOf(argv[0]), argv + 2, error);
    }
    if (!ok) {
        setError(vtab, error);
        return SQLITE_ERROR;
    }
    return SQLITE_OK;
}

int begin(sqlite3_vtab *) {
    return SQLITE_OK; // the records are read by the first change
}

int sync(sqlite3_vtab *vtab) {
    Table *table = tableOf(vtab);
    QString error;
    if (table->writer && !table->writer->commit(error)) {
        setError(vtab, error);
        return SQLITE_IOERR;
    }
    return SQLITE_OK;
}

int finish(sqlite3_vtab *vtab) {
    // After a commit the file is written; after a rollback nothing was.
    tableOf(vtab)->writer.reset();
    return SQLITE_OK;
}

sqlite3_module makeModule() {
    sqlite3_module m{};
    m.iVersion = 1;
    m.xCreate = &connectTable;
    m.xConnect = &connectTable;
    m.xBestIndex = &bestIndex;
    m.xDisconnect = &disconnectTable;
    m.xDestroy = &disconnectTable;
    m.xOpen = &openCursor;
    m.xClose = &closeCursor;
    m.xFilter = &filter;
    m.xNext = &next;
    m.xEof = &atEnd;
    m.xColumn = &column;
    m.xRowid = &rowid;
    m.xUpdate = &update;
    m.xBegin = &begin;
    m.xSync = &sync;
    m.xCommit = &finish;
    m.xRollback = &finish;
    return m;
}

} // namespace

int registerParadoxModule(sqlite3 *handle) {
    static const sqlite3_module module = makeModule();
    return sqlite3_create_module(handle, kParadoxModule, &module, nullptr);
}

QString paradoxTableStatement(const QString &quotedName, const QString &path) {
    QString literal = path;
    literal.replace(u'\'', QStringLiteral("''"));
    return QStringLiteral("CREATE VIRTUAL TABLE ") + quotedName + QStringLiteral(" USING ") +
           QLatin1String(kParadoxModule) + QStringLiteral("('") + literal + QStringLiteral("')");
}

} // namespace velmoor::da::detail
