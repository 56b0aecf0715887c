/*
 * Reads the native libpq and SQLite pointers out of Qt's database and query objects through the
 * QVariant that each driver's or result's handle() returns. Each function first checks that a
 * driver or result is present, then handleAs accepts the variant only when its type name matches
 * that driver's pointer type, so an object of another driver yields nullptr.
 */
#include "driver_handles.h"

#include <QSqlDriver>
#include <QSqlResult>

namespace velmoor::da::detail {

namespace {

// Qt names the handle's type by the header's typedef or by the struct
// behind it, depending on how the driver was built.
template <typename T>
T *handleAs(const QVariant &handle, const char *typedefName, const char *structName) {
    if (!handle.isValid() || (qstrcmp(handle.typeName(), typedefName) != 0 &&
                              qstrcmp(handle.typeName(), structName) != 0))
        return nullptr;
    // The variant holds the pointer itself, so constData points at that pointer and the pointer is
    // read out of it.
    return *static_cast<T *const *>(handle.constData());
}

} // namespace

PGconn *postgresConnection(const QSqlDatabase &connection) {
    return connection.driver()
               ? handleAs<PGconn>(connection.driver()->handle(), "PGconn*", "pg_conn*")
               : nullptr;
}

sqlite3 *sqliteConnection(const QSqlDatabase &connection) {
    return connection.driver()
               ? handleAs<sqlite3>(connection.driver()->handle(), "sqlite3*", "sqlite3*")
               : nullptr;
}

PGresult *postgresResult(const QSqlQuery &query) {
    return query.result() ? handleAs<PGresult>(query.result()->handle(), "PGresult*", "pg_result*")
                          : nullptr;
}

sqlite3_stmt *sqliteStatement(const QSqlQuery &query) {
    return query.result()
               ? handleAs<sqlite3_stmt>(query.result()->handle(), "sqlite3_stmt*", "sqlite3_stmt*")
               : nullptr;
}

} // namespace velmoor::da::detail
