#pragma once

#include "module_use.h"

#include <QString>

#include <sqlite3.h>

namespace velmoor::da::detail {

// The SQLite module that reads a dBASE (.dbf) file as a table, registered
// under kDbaseModule. Its one argument is the file's path as an SQL string
// literal. Columns come from the file's fields; rowid is the record number
// (from 1); deleted records are passed over; text is converted from the
// table's code page to UTF-8; memo fields are read from the .dbt or .fpt
// file. Changes go back into the file (see DbaseWriter); a memo set to a
// value is appended to the memo file (see MemoAppender).
inline constexpr const char *kDbaseModule = "velmoor_dbase";

// Registers the module on a connection; SQLite's result code.
int registerDbaseModule(sqlite3 *handle, ModuleUse use = ModuleUse::Anywhere);

// The statement that makes `quotedName` (SQL text) a table over the dBASE
// file at `path`.
QString dbaseTableStatement(const QString &quotedName, const QString &path);

} // namespace velmoor::da::detail
