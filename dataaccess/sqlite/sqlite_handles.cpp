// The SQLite handles behind Qt's objects.
#include "sqlite_native.h"

#include "core/driver_handle.h"

#include <QSqlDriver>
#include <QSqlResult>

namespace velmoor::da::detail {

sqlite3 *sqliteConnection(const QSqlDatabase &connection) {
    // Without a driver there is no handle; otherwise handleAs reads the driver's handle as a
    // sqlite3 pointer, given the type name it must carry.
    return connection.driver()
               ? handleAs<sqlite3>(connection.driver()->handle(), "sqlite3*", "sqlite3*")
               : nullptr;
}

sqlite3_stmt *sqliteStatement(const QSqlQuery &query) {
    // The same for a query's result, read as a statement pointer.
    return query.result()
               ? handleAs<sqlite3_stmt>(query.result()->handle(), "sqlite3_stmt*", "sqlite3_stmt*")
               : nullptr;
}
} // namespace velmoor::da::detail
