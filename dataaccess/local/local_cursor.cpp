#include "local_cursor.h"

#include "local_index_build.h"
#include "local_plan.h"

#include <array>
#include <climits>
#include <memory>
#include <mutex>
#include <vector>

namespace velmoor::da::detail {

namespace {

// The formats' entries, found by their module's xConnect (which stays the
// format's own): SQLite hands the cursor's calls the module, not the
// entries it was made from. Two formats, so a few places suffice.
std::mutex registryLock;
std::array<LocalModuleEntries, 4> registry;
size_t registered = 0;

const LocalModuleEntries *entriesOf(const sqlite3_module *module) {
    const std::lock_guard<std::mutex> lock(registryLock);
    for (size_t i = 0; i < registered; ++i)
        if (registry[i].connect == module->xConnect)
            return &registry[i];
    return nullptr;
}

void keep(const LocalModuleEntries &entries) {
    const std::lock_guard<std::mutex> lock(registryLock);
    for (size_t i = 0; i < registered; ++i)
        if (registry[i].connect == entries.connect)
            return;
    if (registered < registry.size())
        registry[registered++] = entries;
}

struct LocalCursor {
    sqlite3_vtab_cursor base{};
    const LocalModuleEntries *entries = nullptr;
    sqlite3_vtab_cursor *inner = nullptr; // the format's
    // The file as the format's cursor opened it; an index of another
    // version of the file does not serve this cursor.
    FileStamp stamp;
    // Looking up: the records found, and the one the format's cursor is on.
    bool lookingUp = false;
    std::vector<int> records;
    size_t at = 0;
    // The index the cursor looks up in, for the statement's life (the inner
    // loop of a join filters once per outer row); null when none could serve
    // it, and the cursor then scans rather than try again each time.
    int indexColumn = -1;
    std::shared_ptr<const ValueIndex> index;
};

LocalCursor *cursorOf(sqlite3_vtab_cursor *cur) {
    return reinterpret_cast<LocalCursor *>(cur);
}

LocalTable *tableOf(sqlite3_vtab *vtab) {
    return reinterpret_cast<LocalTable *>(vtab);
}

sqlite3_value **runArgument(RecordRun &run) {
    return reinterpret_cast<sqlite3_value **>(&run);
}

int openCursor(sqlite3_vtab *vtab, sqlite3_vtab_cursor **out) {
    const LocalModuleEntries *entries = entriesOf(vtab->pModule);
    if (!entries)
        return SQLITE_INTERNAL;
    auto cursor = std::make_unique<LocalCursor>();
    cursor->entries = entries;
    // Looked at on both sides of the opening: a file that changed meanwhile
    // has no stamp the cursor can trust, and the cursor scans.
    const QString &path = tableOf(vtab)->path;
    const FileStamp before = stampOf(path);
    if (const int rc = entries->open(vtab, &cursor->inner); rc != SQLITE_OK)
        return rc;
    cursor->inner->pVtab = vtab;
    if (before.sameAs(stampOf(path)))
        cursor->stamp = before;
    *out = &cursor.release()->base;
    return SQLITE_OK;
}

int closeCursor(sqlite3_vtab_cursor *cur) {
    LocalCursor *cursor = cursorOf(cur);
    const int rc = cursor->entries->close(cursor->inner);
    delete cursor;
    return rc;
}

// A file this small is read by the formats in one block when a run reaches
// its end, and then every later lookup finds its record in that block; a
// larger one is read a record at a time, rather than a block per record.
constexpr std::int64_t kWholeFileBytes = 256 * 1024;

// Moves the format's cursor to the first record found from `at` on that it
// still reads (a record deleted since is skipped by the format).
int settleOnFound(LocalCursor *cursor) {
    const bool toTheEnd = cursor->stamp.size <= kWholeFileBytes;
    for (; cursor->at < cursor->records.size(); ++cursor->at) {
        const int record = cursor->records[cursor->at];
        RecordRun run{record, toTheEnd ? INT_MAX : record + 1};
        if (const int rc =
                cursor->entries->filter(cursor->inner, kGivenRun, nullptr, 0, runArgument(run));
            rc != SQLITE_OK)
            return rc;
        sqlite3_int64 rowid = 0;
        if (!cursor->entries->eof(cursor->inner) &&
            cursor->entries->rowid(cursor->inner, &rowid) == SQLITE_OK && rowid == record + 1)
            return SQLITE_OK;
    }
    return SQLITE_OK;
}

std::shared_ptr<const ValueIndex> indexFor(LocalCursor *cursor, int column) {
    if (cursor->indexColumn == column)
        return cursor->index;
    sqlite3_vtab *vtab = cursor->inner->pVtab;
    LocalTable *table = tableOf(vtab);
    cursor->index = table->indexes.find(column, cursor->stamp, wallClockNs(), [&](int c) {
        return buildColumnIndex(vtab->pModule, table->path, c);
    });
    cursor->indexColumn = column;
    return cursor->index;
}

int filter(sqlite3_vtab_cursor *cur, int plan, const char *idxStr, int argc, sqlite3_value **argv) {
    LocalCursor *cursor = cursorOf(cur);
    cursor->lookingUp = false;
    const bool isNull = plan & kColumnIsNull;
    // The column's value, if any, comes after the rowid bounds.
    const int bounds = isNull ? argc : argc - 1;
    if (!(plan & kColumnPlans) || bounds < 0)
        return cursor->entries->filter(cursor->inner, plan, idxStr, argc, argv);
    const int rowidPlan = plan & kRowidPlans;
    const std::shared_ptr<const ValueIndex> index = indexFor(cursor, plan >> kColumnShift);
    if (!index) // SQLite compares every record read (no constraint is omitted)
        return cursor->entries->filter(cursor->inner, rowidPlan, idxStr, bounds, argv);
    int first = 0, end = 0;
    rowidRange(rowidPlan, bounds, argv, INT_MAX, first, end);
    index->find(isNull ? nullptr : argv[bounds], plan & (kColumnIs | kColumnIsNull), first, end,
                cursor->records);
    cursor->lookingUp = true;
    cursor->at = 0;
    return settleOnFound(cursor);
}

int next(sqlite3_vtab_cursor *cur) {
    LocalCursor *cursor = cursorOf(cur);
    if (!cursor->lookingUp)
        return cursor->entries->next(cursor->inner);
    ++cursor->at;
    return settleOnFound(cursor);
}

int atEnd(sqlite3_vtab_cursor *cur) {
    LocalCursor *cursor = cursorOf(cur);
    if (cursor->lookingUp)
        return cursor->at >= cursor->records.size();
    return cursor->entries->eof(cursor->inner);
}

int column(sqlite3_vtab_cursor *cur, sqlite3_context *ctx, int i) {
    LocalCursor *cursor = cursorOf(cur);
    return cursor->entries->column(cursor->inner, ctx, i);
}

int rowid(sqlite3_vtab_cursor *cur, sqlite3_int64 *out) {
    LocalCursor *cursor = cursorOf(cur);
    return cursor->entries->rowid(cursor->inner, out);
}

} // namespace

void useLocalCursor(sqlite3_module &module, const LocalModuleEntries &entries) {
    keep(entries);
    module.xOpen = &openCursor;
    module.xClose = &closeCursor;
    module.xFilter = &filter;
    module.xNext = &next;
    module.xEof = &atEnd;
    module.xColumn = &column;
    module.xRowid = &rowid;
}

} // namespace velmoor::da::detail
