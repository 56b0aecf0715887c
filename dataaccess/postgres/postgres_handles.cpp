// The PostgreSQL handles behind Qt's objects.
#include "postgres_native.h"

#include "core/driver_handle.h"

#include <QSqlDriver>
#include <QSqlResult>

namespace velmoor::da::detail {

// Passes the driver's handle to handleAs with both spellings of the type name; a connection
// without a driver answers nullptr.
PGconn *postgresConnection(const QSqlDatabase &connection) {
    return connection.driver()
               ? handleAs<PGconn>(connection.driver()->handle(), "PGconn*", "pg_conn*")
               : nullptr;
}

// The same for a query's result, nullptr when the query has none.
PGresult *postgresResult(const QSqlQuery &query) {
    return query.result() ? handleAs<PGresult>(query.result()->handle(), "PGresult*", "pg_result*")
                          : nullptr;
}
} // namespace velmoor::da::detail
