// Core with its engines: each kind of database and the engine that serves
// it. The only place that names them all, so that core names none.
#include "core/engine.h"
#include "odbc/odbc_engine.h"
#include "postgres/postgres_engine.h"
#include "sqlite/sqlite_engine.h"
#include "velmoor/dataaccess/error.h"

namespace velmoor::da::detail {

const Engine &engineFor(DatabaseKind kind) {
    switch (kind) {
    case DatabaseKind::SQLite:
        return sqliteEngine();
    case DatabaseKind::PostgreSQL:
        return postgresEngine();
    case DatabaseKind::ODBC:
        return odbcEngine();
    case DatabaseKind::Standard:
        return folderEngine();
    case DatabaseKind::Unknown:
        break;
    }
    throw Error(QStringLiteral("No database engine serves this alias's TYPE"));
}

} // namespace velmoor::da::detail
