// The ODBC handles behind Qt's objects, and what the driver says of its
// connection.
#include "odbc_native.h"

#include "odbc_api.h"

#include <QSqlDriver>

namespace velmoor::da::detail {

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
