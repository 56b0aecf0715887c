// The local table modules as a loadable SQLite extension, for the sqlite3
// shell and any other program that loads extensions:
//
//   .load velmoor_local
//   SELECT local_folder('/data/shop');          -- its tables, in temp
//   SELECT * FROM "orders.dbf" JOIN "items.db" USING (id);
//   CREATE VIRTUAL TABLE t USING velmoor_dbase('/data/old.dbf');
//
// Only this file sees the extension's routine table (sqlite3ext.h); the
// modules of local/ call SQLite by name. See sqlite3_extension_init for
// why that is safe.
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include "linked_sqlite.h"
#include "local_code_pages.h"
#include "local_folder.h"

#include <QString>
#include <QStringList>

namespace {

using namespace velmoor::da::detail;

// The schema of the tables local_folder makes: temp, so that they are this
// connection's alone and never written into the schema of the database
// file the shell has open (which would then need the extension to open).
constexpr auto kSchema = "temp";

QString textOf(sqlite3_value *value) {
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return text ? QString::fromUtf8(text, sqlite3_value_bytes(value)) : QString();
}

void fail(sqlite3_context *context, const QString &message) {
    const QByteArray utf8 = message.toUtf8();
    sqlite3_result_error(context, utf8.constData(), int(utf8.size()));
}

// local_folder(path [, code page]): makes every dBASE and Paradox file of
// the folder a table named by its file name, in temp, as a folder alias
// does, replacing the tables of an earlier call of the same names; answers
// how many it made. The code page (an iconv name, a number, MAZOVIA...) is
// that of the files that name none, as the alias's LANGDRIVER; without it
// they are read in the system code page. A file that cannot be read fails
// the call with the files' reasons, after the others were made.
void localFolder(sqlite3_context *context, int argc, sqlite3_value **argv) {
    const QString folder = textOf(argv[0]);
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT || folder.isEmpty())
        return fail(context, QStringLiteral("local_folder takes the path of a folder"));
    const QString codePage = argc > 1 ? textOf(argv[1]) : QString();
    if (!setFolderCodePage(folder, codePage))
        return fail(context,
                    QStringLiteral("local_folder: no code page known here: %1").arg(codePage));
    QStringList names;
    QString leftOut;
    const QString failed = replaceFolderTables(sqlite3_context_db_handle(context),
                                               QLatin1String(kSchema), folder, names, leftOut);
    if (!failed.isEmpty())
        return fail(context, failed);
    if (!leftOut.isEmpty())
        return fail(context, leftOut);
    sqlite3_result_int(context, int(names.size()));
}

} // namespace

// The modules of local/ call SQLite by name, bound by the dynamic linker to
// the system's libsqlite3, while the host hands this file its own routines.
// Both reach one SQLite, with one set of globals (allocator, mutexes, the
// connection's structures), when the host uses that same library: the
// sqlite3 shell is linked against the system libsqlite3, which the loader
// maps once per process, and a host that carries a copy of its own and
// exports it has our calls bound to that copy. A host whose SQLite our calls
// cannot reach would have a second copy work on its connection; such a host
// hands us a sqlite3_libversion other than ours, and the load fails with a
// message instead.
extern "C" __attribute__((visibility("default"))) int
sqlite3_extension_init(sqlite3 *db, char **errorMessage, const sqlite3_api_routines *api) {
    SQLITE_EXTENSION_INIT2(api);
    if (api->libversion != linkedSqliteLibVersion()) {
        *errorMessage = sqlite3_mprintf(
            "velmoor_local needs the program that loads it to use the system's SQLite "
            "library (SQLite %s), not a copy of its own (SQLite %s)",
            linkedSqliteLibVersion()(), sqlite3_libversion());
        return SQLITE_ERROR;
    }
    // Reading and writing files is for statements the user typed, not for
    // the views and triggers of a database file someone else made: the
    // modules' tables and local_folder alike.
    int rc = registerLocalModules(db, ModuleUse::DirectOnly);
    const int flags = SQLITE_UTF8 | SQLITE_DIRECTONLY;
    for (int argc : {1, 2})
        if (rc == SQLITE_OK)
            rc = sqlite3_create_function(db, "local_folder", argc, flags, nullptr, &localFolder,
                                         nullptr, nullptr);
    if (rc != SQLITE_OK)
        *errorMessage = sqlite3_mprintf("velmoor_local: %s", sqlite3_errmsg(db));
    return rc;
}

// The entry point SQLite looks for by the file's name (velmoor_local.so).
extern "C" __attribute__((visibility("default"))) int
sqlite3_velmoorlocal_init(sqlite3 *db, char **errorMessage, const sqlite3_api_routines *api) {
    return sqlite3_extension_init(db, errorMessage, api);
}
