#include "local_vtab.h"

#include "local_cursor.h"
#include "local_plan.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace velmoor::da::detail {

namespace {

LocalTable *tableOf(sqlite3_vtab *vtab) {
    return reinterpret_cast<LocalTable *>(vtab);
}

// The path from the module's argument, an SQL string literal.
QString unquoteArgument(const char *arg) {
    QString text = QString::fromUtf8(arg).trimmed();
    if (text.size() >= 2 && text.front() == u'\'' && text.back() == u'\'') {
        text = text.mid(1, text.size() - 2);
        text.replace(QStringLiteral("''"), QStringLiteral("'"));
    }
    return text;
}

// A bound on the rowid as a record number, or nothing when the value is not
// a number (then SQLite's own comparison decides, over the whole scan).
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

// Changes go through the table's writer, made at the first change of a
// transaction and committed in xSync, so a change that fails half-way leaves
// the file as it was.
int update(sqlite3_vtab *vtab, int argc, sqlite3_value **argv, sqlite3_int64 *rowidOut) {
    LocalTable *table = tableOf(vtab);
    QString error;
    if (!table->writer) {
        std::unique_ptr<LocalWriter> writer = table->makeWriter(*table);
        if (!writer->start(error)) {
            setVtabError(vtab, error);
            return SQLITE_ERROR;
        }
        table->writer = std::move(writer);
    }
    LocalWriter &w = *table->writer;
    const auto recordOf = [](sqlite3_value *v) {
        return sqlite3_value_type(v) == SQLITE_INTEGER ? sqlite3_value_int64(v) - 1 : -1;
    };
    bool ok = false;
    if (argc == 1) {
        ok = w.remove(recordOf(argv[0]), error);
    } else if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        // Record numbers are the file's: a new record always goes last.
        if (sqlite3_value_type(argv[1]) != SQLITE_NULL) {
            setVtabError(vtab, QStringLiteral("The record number of a new record in %1 is given "
                                              "by the file")
                                   .arg(table->path));
            return SQLITE_CONSTRAINT;
        }
        qint64 record = -1;
        ok = w.append(argv + 2, record, error);
        *rowidOut = record + 1;
    } else {
        if (sqlite3_value_int64(argv[0]) != sqlite3_value_int64(argv[1])) {
            setVtabError(vtab, QStringLiteral("The record number of a record in %1 cannot change")
                                   .arg(table->path));
            return SQLITE_CONSTRAINT;
        }
        ok = w.update(recordOf(argv[0]), argv + 2, error);
    }
    if (!ok) {
        setVtabError(vtab, error);
        return SQLITE_ERROR;
    }
    return SQLITE_OK;
}

int begin(sqlite3_vtab *) {
    return SQLITE_OK; // the writer starts with the first change
}

int sync(sqlite3_vtab *vtab) {
    LocalTable *table = tableOf(vtab);
    QString error;
    // The file is about to change: an index of it would answer for records
    // as they were. (The stamps would tell too; this costs nothing.)
    if (table->writer)
        table->indexes.clear();
    if (table->writer && !table->writer->commit(error)) {
        setVtabError(vtab, error);
        return SQLITE_IOERR;
    }
    return SQLITE_OK;
}

int finish(sqlite3_vtab *vtab) {
    // After a commit the file is written; after a rollback the writer's
    // destructor drops what it had not committed.
    tableOf(vtab)->writer.reset();
    return SQLITE_OK;
}

} // namespace

void setVtabError(sqlite3_vtab *vtab, const QString &message) {
    sqlite3_free(vtab->zErrMsg);
    vtab->zErrMsg = sqlite3_mprintf("%s", message.toUtf8().constData());
}

bool pathArgument(int argc, const char *const *argv, const char *module, const char *format,
                  QString &path, char **error) {
    // SQLite passes the module name, the database and the table name first.
    if (argc != 4) {
        *error = sqlite3_mprintf("%s needs the path of one %s file", module, format);
        return false;
    }
    path = unquoteArgument(argv[3]);
    return true;
}

QString columnDefinition(const QString &name, const QString &type) {
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + QStringLiteral("\" ") + type;
}

int declareColumns(sqlite3 *db, const QStringList &definitions, const QString &path, char **error) {
    const QByteArray schema =
        (QStringLiteral("CREATE TABLE x(") + definitions.join(QStringLiteral(", ")) + u')')
            .toUtf8();
    const int rc = sqlite3_declare_vtab(db, schema.constData());
    if (rc != SQLITE_OK) {
        // Two fields of one name, for one.
        *error = sqlite3_mprintf("%s: %s", QFile::encodeName(path).constData(), sqlite3_errmsg(db));
    }
    return rc;
}

namespace {

// Whether SQLite compares a constraint's text as bytes: the column indexes
// keep text by its bytes, so another collation (NOCASE) gets no lookup.
bool bytewise(sqlite3_index_info *info, int constraint) {
    const char *collation = sqlite3_vtab_collation(info, constraint);
    return !collation || sqlite3_stricmp(collation, "BINARY") == 0;
}

// The records of the table, for the planner: counted once an index of it is
// made; before, guessed from the file's size, so that a join reads the
// smaller file in its outer loop and looks up in the larger one.
double recordsOf(const LocalTable &table) {
    const std::int64_t known = table.indexes.knownRecords();
    if (known >= 0)
        return double(std::max<std::int64_t>(known, 1));
    constexpr double kBytesPerRecord = 128;
    const FileStamp stamp = stampOf(table.path);
    return stamp.valid ? std::max(1.0, double(stamp.size) / kBytesPerRecord) : 1e6;
}

// Records are reached by number: rowid equality and bounds narrow the scan,
// and rowid order is the file's own. A column's value ("=", IS) is looked up
// in the column's index, made at the first lookup: a join then reads the
// inner table's matching records rather than all of them for every outer
// row. The index answers in rowid order, within the rowid bounds.
int bestIndex(sqlite3_vtab *vtab, sqlite3_index_info *info) {
    int eq = -1, lower = -1, upper = -1, value = -1;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto &c = info->aConstraint[i];
        if (!c.usable)
            continue;
        if (c.iColumn >= 0) {
            if ((c.op == SQLITE_INDEX_CONSTRAINT_EQ || c.op == SQLITE_INDEX_CONSTRAINT_IS ||
                 c.op == SQLITE_INDEX_CONSTRAINT_ISNULL) &&
                value < 0 && bytewise(info, i))
                value = i;
            continue;
        }
        if (c.op == SQLITE_INDEX_CONSTRAINT_EQ && eq < 0)
            eq = i;
        else if ((c.op == SQLITE_INDEX_CONSTRAINT_GT || c.op == SQLITE_INDEX_CONSTRAINT_GE) &&
                 lower < 0)
            lower = i;
        else if ((c.op == SQLITE_INDEX_CONSTRAINT_LT || c.op == SQLITE_INDEX_CONSTRAINT_LE) &&
                 upper < 0)
            upper = i;
    }
    int argv = 0;
    int plan = 0;
    // SQLite checks every constraint again (omit stays 0), so a bound may be
    // taken loosely and a lookup may answer more records than match; the
    // plan only has to visit every record that matches.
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
        if (value >= 0) {
            const auto &c = info->aConstraint[value];
            plan |= c.iColumn << kColumnShift;
            if (c.op == SQLITE_INDEX_CONSTRAINT_ISNULL) {
                plan |= kColumnIsNull;
            } else {
                plan |= c.op == SQLITE_INDEX_CONSTRAINT_IS ? kColumnIs : kColumnEq;
                info->aConstraintUsage[value].argvIndex = ++argv;
            }
        }
    }
    info->idxNum = plan;
    const double records = recordsOf(*tableOf(vtab));
    if (eq >= 0) {
        info->estimatedCost = 1.0;
        info->estimatedRows = 1;
        info->idxFlags = SQLITE_INDEX_SCAN_UNIQUE;
    } else if (value >= 0) {
        // A search that grows slowly with the file, then the records found:
        // as many as the column's index found per value when it was made,
        // a couple before.
        const double perValue =
            tableOf(vtab)->indexes.recordsPerValue(info->aConstraint[value].iColumn);
        const double found = perValue > 0 ? perValue : 2.0;
        info->estimatedCost = 1.0 + std::log2(records + 1) / 8 + found;
        info->estimatedRows = sqlite3_int64(std::ceil(found));
    } else {
        info->estimatedCost = (lower >= 0 || upper >= 0) ? records / 4 : records;
        info->estimatedRows = sqlite3_int64(info->estimatedCost);
    }
    if (info->nOrderBy == 1 && info->aOrderBy[0].iColumn == -1 && !info->aOrderBy[0].desc)
        info->orderByConsumed = 1;
    return SQLITE_OK;
}

} // namespace

void rowidRange(int plan, int argc, sqlite3_value **argv, sqlite3_int64 records, int &first,
                int &end) {
    if (plan & kGivenRun) {
        const auto *run = reinterpret_cast<const RecordRun *>(argv);
        first = int(std::clamp<sqlite3_int64>(run->first, 0, records));
        end = int(std::clamp<sqlite3_int64>(run->end, first, records));
        return;
    }
    sqlite3_int64 from = 1, last = records; // rowids
    int arg = 0;
    sqlite3_int64 bound = 0;
    if ((plan & kRowidEq) && arg < argc) {
        sqlite3_value *v = argv[arg++];
        if (sqlite3_value_type(v) == SQLITE_NULL) {
            from = 1;
            last = 0;
        } else if (boundOf(v, true, bound)) {
            from = bound;
            last = bound;
        }
    }
    if ((plan & kRowidLower) && arg < argc && boundOf(argv[arg++], true, bound))
        from = std::max(from, bound);
    if ((plan & kRowidUpper) && arg < argc && boundOf(argv[arg++], false, bound))
        last = std::min(last, bound);
    from = std::max<sqlite3_int64>(from, 1);
    last = std::min(last, records);
    first = int(from - 1);
    end = last >= from ? int(last) : first;
}

namespace {

// The client data of a module whose tables are for direct statements only.
char directOnlyMark;

} // namespace

void *moduleClientData(ModuleUse use) {
    return use == ModuleUse::DirectOnly ? &directOnlyMark : nullptr;
}

void applyModuleUse(sqlite3 *db, void *clientData) {
    if (clientData == &directOnlyMark)
        sqlite3_vtab_config(db, SQLITE_VTAB_DIRECTONLY);
}

sqlite3_module localModule(const LocalModuleEntries &entries) {
    sqlite3_module m{};
    m.iVersion = 1;
    // The table is the file: creating it and connecting to it are one, and
    // dropping it leaves the file alone.
    m.xCreate = entries.connect;
    m.xConnect = entries.connect;
    m.xDisconnect = entries.disconnect;
    m.xDestroy = entries.disconnect;
    useLocalCursor(m, entries);
    m.xBestIndex = &bestIndex;
    m.xUpdate = &update;
    m.xBegin = &begin;
    m.xSync = &sync;
    m.xCommit = &finish;
    m.xRollback = &finish;
    return m;
}

QString localTableStatement(const char *module, const QString &quotedName, const QString &path) {
    QString literal = path;
    literal.replace(u'\'', QStringLiteral("''"));
    return QStringLiteral("CREATE VIRTUAL TABLE ") + quotedName + QStringLiteral(" USING ") +
           QLatin1String(module) + QStringLiteral("('") + literal + QStringLiteral("')");
}

} // namespace velmoor::da::detail
