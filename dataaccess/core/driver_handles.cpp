#include "driver_handles.h"

#include "odbc/odbc_api.h"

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

void *odbcConnection(const QSqlDatabase &connection) {
    const QVariant handle = connection.driver() ? connection.driver()->handle() : QVariant();
    // SQLHANDLE is a plain void*, and Qt may name it either way.
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "SQLHANDLE") != 0 &&
         qstrcmp(handle.typeName(), "void*") != 0) ||
        qstrcmp(connection.driverName().toLatin1().constData(), "QODBC") != 0)
        return nullptr;
    return *static_cast<void *const *>(handle.constData());
}

bool odbcConnectionDead(const QSqlDatabase &connection) {
    void *dbc = odbcConnection(connection);
    if (!dbc)
        return true;
    SQLUINTEGER dead = SQL_CD_FALSE;
    // A driver that cannot tell answers with an error: taken as alive, and
    // the next statement reports what happened.
    const SQLRETURN rc =
        SQLGetConnectAttr(static_cast<SQLHDBC>(dbc), SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr);
    return SQL_SUCCEEDED(rc) && dead == SQL_CD_TRUE;
}

QString odbcDatabaseProduct(const QSqlDatabase &connection) {
    void *dbc = odbcConnection(connection);
    SQLWCHAR name[128] = {};
    SQLSMALLINT length = 0;
    if (!dbc || !SQL_SUCCEEDED(SQLGetInfoW(static_cast<SQLHDBC>(dbc), SQL_DBMS_NAME, name,
                                           sizeof name - sizeof *name, &length)))
        return {};
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(name)).trimmed();
}

QString odbcIdentifierQuote(const QSqlDatabase &connection) {
    void *dbc = odbcConnection(connection);
    SQLWCHAR quote[8] = {};
    SQLSMALLINT length = 0;
    if (!dbc || !SQL_SUCCEEDED(SQLGetInfoW(static_cast<SQLHDBC>(dbc), SQL_IDENTIFIER_QUOTE_CHAR,
                                           quote, sizeof quote, &length)))
        return QStringLiteral("\""); // the standard's
    // A blank: the database quotes no identifiers.
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(quote)).trimmed();
}

} // namespace velmoor::da::detail
