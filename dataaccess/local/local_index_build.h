#pragma once

#include "local_index_cache.h"

#include <QString>

#include <sqlite3.h>

namespace velmoor::da::detail {

// Makes the index of column `column` (0-based) of the local table file at
// `path`, read through `module` (the table's own module) as a plain scan on
// an in-memory connection of its own: the values are exactly those the
// table's cursors give SQLite, and the user's connection runs nothing
// nested. Columns whose values live in a second file (memos, blobs: TEXT,
// BLOB, FMTMEMO, GRAPHIC, OLE) get none, since a change there would not
// show in the table file's stamp. An index whose file changed while it was
// read, or that could not be read, is none; the cursor then scans.
IndexCache::Built buildColumnIndex(const sqlite3_module *module, const QString &path, int column);

// What every such connection gets before it reads (a long call's watch, so
// that a large file's index can be stopped and keeps the window painting);
// set by the layer above the modules.
void setIndexConnectionWatch(void (*watch)(sqlite3 *));

} // namespace velmoor::da::detail
