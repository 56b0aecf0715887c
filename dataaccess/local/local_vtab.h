#pragma once

#include "local_index_cache.h"
#include "local_writer.h"
#include "module_use.h"

#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <memory>

namespace velmoor::da::detail {

// What the SQLite modules over local table files (dBASE, Paradox) share:
// the rowid is the record number plus one, changes go through a LocalWriter
// made at the first change of a transaction and committed in xSync, and the
// table is made with one argument, the file's path as an SQL string literal.
// Each format reads its own records and declares its own columns.

// The start of each format's table object; `base` must stay first, as
// SQLite hands back the sqlite3_vtab it was given.
struct LocalTable {
    sqlite3_vtab base{};
    QString path;
    // The changes of the running transaction; none outside one. It outlives
    // the format's own members, so its destructor must not use the columns
    // or code page it was given.
    std::unique_ptr<LocalWriter> writer;
    // Makes the writer for this table at the first change.
    std::unique_ptr<LocalWriter> (*makeWriter)(const LocalTable &table) = nullptr;
    // The columns' indexes that "column = value" is looked up in.
    IndexCache indexes;
};

// Replaces the error text SQLite reports for a call on `vtab`.
void setVtabError(sqlite3_vtab *vtab, const QString &message);

// The file's path from xConnect's arguments, or false with `error` set when
// there is not exactly one (`format` names the file kind in the message).
bool pathArgument(int argc, const char *const *argv, const char *module, const char *format,
                  QString &path, char **error);

// A column's definition for declareColumns: its name quoted, then its
// declared type.
QString columnDefinition(const QString &name, const QString &type);

// Declares the table's columns to SQLite; an error names the file at `path`.
int declareColumns(sqlite3 *db, const QStringList &definitions, const QString &path, char **error);

// The records xFilter visits under the plan the module's xBestIndex chose
// (rowid equality, or rowid bounds), for a file of `records` records: from
// `first` (0-based) to before `end`. Under the lookups' own plan (kGivenRun,
// see local_plan.h) `argv` is the run of records to visit.
void rowidRange(int plan, int argc, sqlite3_value **argv, sqlite3_int64 records, int &first,
                int &end);

// A format's own entries: its table's connection and its cursor. Named, so
// that entries of one type (xClose, xNext, xEof) cannot change places. The
// cursor's filter hands its plan and arguments to rowidRange and reads none
// itself: a lookup's runs (kGivenRun) come with no SQLite values (argc 0).
struct LocalModuleEntries {
    int (*connect)(sqlite3 *, void *, int, const char *const *, sqlite3_vtab **, char **);
    int (*disconnect)(sqlite3_vtab *);
    int (*open)(sqlite3_vtab *, sqlite3_vtab_cursor **);
    int (*close)(sqlite3_vtab_cursor *);
    int (*filter)(sqlite3_vtab_cursor *, int, const char *, int, sqlite3_value **);
    int (*next)(sqlite3_vtab_cursor *);
    int (*eof)(sqlite3_vtab_cursor *);
    int (*column)(sqlite3_vtab_cursor *, sqlite3_context *, int);
    int (*rowid)(sqlite3_vtab_cursor *, sqlite3_int64 *);
};

// The module over a format's entries, with those the formats share
// (planning by rowid and by column values, changes and the transaction).
sqlite3_module localModule(const LocalModuleEntries &entries);

// The statement that makes `quotedName` (SQL text) a table of `module` over
// the file at `path`.
QString localTableStatement(const char *module, const QString &quotedName, const QString &path);

} // namespace velmoor::da::detail
