#pragma once

#include "module_use.h"

#include <QString>

#include <sqlite3.h>

namespace velmoor::da::detail {

// The SQLite module that reads a Paradox (.db) file as a table, through
// pxlib, registered under kParadoxModule. Its one argument is the file's
// path as an SQL string literal. Columns come from the file's fields; rowid
// is the record's place in the file (from 1); text is converted from the
// header's code page to UTF-8; memo and blob fields are read from the .mb
// file. Changes go back into the file (see ParadoxWriter).
inline constexpr const char *kParadoxModule = "velmoor_paradox";

// Registers the module on a connection; SQLite's result code.
int registerParadoxModule(sqlite3 *handle, ModuleUse use = ModuleUse::Anywhere);

// The statement that makes `quotedName` (SQL text) a table over the Paradox
// file at `path`.
QString paradoxTableStatement(const QString &quotedName, const QString &path);

} // namespace velmoor::da::detail
