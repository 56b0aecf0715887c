/*
 * Builds a ValueIndex for one column of a local table file by scanning the file through the given
 * module on a private in-memory connection. It stamps the file first, creates a table "t" over it,
 * reads the column's name and declared type from SELECT *, picks a rowid name that no field uses,
 * and adds each record number and value to the index. The index is returned only when the scan
 * ended cleanly and the file's stamp is unchanged. Otherwise Built carries no index, and usable is
 * set to false only for columns whose values come from the memo file.
 */
#include "local_index_build.h"

#include "local_vtab.h"

#include <QStringList>

#include <atomic>
#include <climits>
#include <memory>

namespace velmoor::da::detail {

namespace {

// Atomic, so that setting it while an index is being built is not a data race; null means no hook.
std::atomic<void (*)(sqlite3 *)> connectionWatch{nullptr};

using Connection = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;
using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

Statement prepare(sqlite3 *db, const QString &sql) {
    sqlite3_stmt *stmt = nullptr;
    // A failed prepare leaves stmt null, which the callers test through the returned pointer.
    sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr);
    return Statement(stmt, &sqlite3_finalize);
}

QString quotedName(const QString &name) {
    QString inner = name;
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

// The declared types whose values are read from the memo file.
bool inSecondFile(const char *declared) {
    const QString type = QString::fromUtf8(declared ? declared : "").toUpper();
    return type == QLatin1String("TEXT") || type == QLatin1String("BLOB") ||
           type == QLatin1String("FMTMEMO") || type == QLatin1String("GRAPHIC") ||
           type == QLatin1String("OLE");
}

} // namespace

void setIndexConnectionWatch(void (*watch)(sqlite3 *)) {
    connectionWatch = watch;
}

IndexCache::Built buildColumnIndex(const sqlite3_module *module, const QString &path, int column) {
    IndexCache::Built built;
    const FileStamp before = stampOf(path);
    sqlite3 *raw = nullptr;
    const int rc =
        sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Connection db(raw, &sqlite3_close);
    // db closes the connection on every return; a file that stat cannot look at gets no index.
    if (rc != SQLITE_OK || !before.valid)
        return built;
    if (auto watch = connectionWatch.load())
        watch(db.get());
    static const char kModule[] = "velmoor_local_file";
    if (sqlite3_create_module(db.get(), kModule, module, nullptr) != SQLITE_OK ||
        sqlite3_exec(db.get(),
                     localTableStatement(kModule, QStringLiteral("t"), path).toUtf8().constData(),
                     nullptr, nullptr, nullptr) != SQLITE_OK)
        return built;

    // The column's name and declared type, and a name for the record number
    // that no field takes.
    const Statement all = prepare(db.get(), QStringLiteral("SELECT * FROM t"));
    // A column past the last field gives no index.
    if (!all || column >= sqlite3_column_count(all.get()))
        return built;
    if (inSecondFile(sqlite3_column_decltype(all.get(), column))) {
        // Unlike a plain failure, usable false tells IndexCache never to try this column again.
        built.usable = false;
        return built;
    }
    QStringList names;
    for (int i = 0; i < sqlite3_column_count(all.get()); ++i)
        names << QString::fromUtf8(sqlite3_column_name(all.get(), i)).toLower();
    QString rowid;
    // Takes the first name no field uses, compared in lower case, since a field of that name would
    // hide SQLite's rowid; when all three are taken, no index is made.
    for (const char *candidate : {"rowid", "_rowid_", "oid"})
        if (rowid.isEmpty() && !names.contains(QLatin1String(candidate)))
            rowid = QLatin1String(candidate);
    if (rowid.isEmpty())
        return built;

    const Statement scan = prepare(
        db.get(),
        QStringLiteral("SELECT %1, %2 FROM t")
            .arg(rowid, quotedName(QString::fromUtf8(sqlite3_column_name(all.get(), column)))));
    if (!scan)
        return built;
    auto index = std::make_shared<ValueIndex>();
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(scan.get())) == SQLITE_ROW) {
        // Rowids are taken as 1-based, so rowid 1 is record 0; a value outside 0..INT_MAX-1 fits
        // no int and abandons the index.
        const sqlite3_int64 record = sqlite3_column_int64(scan.get(), 0) - 1;
        if (record < 0 || record >= INT_MAX)
            return built;
        // The value is read at once, on this connection's own thread.
        index->add(int(record), sqlite3_column_value(scan.get(), 1));
    }
    // A scan error or a stamp that differs from the one taken before opening discards the index,
    // since its values may mix two versions of the file.
    if (step != SQLITE_DONE || !before.sameAs(stampOf(path)))
        return built;
    index->finish();
    built.index = std::move(index);
    built.stamp = before;
    return built;
}

} // namespace velmoor::da::detail
