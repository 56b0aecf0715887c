#include "odbc_catalog.h"

#include "odbc_api.h"
#include "odbc_native.h"
#include "velmoor/dataaccess/error.h"
#include "velmoor/dataaccess/long_call.h"

#include <functional>
#include <optional>

namespace velmoor::da::detail {

namespace {

// The catalog, schema and table parts of a name, as Qt's ODBC driver
// hands them to the catalog functions (empty: not given).
struct CatalogName {
    QString catalog;
    QString schema;
    QString table;
};

// A statement of the connection for one lookup; freed when it goes.
class CatalogStatement {
public:
    explicit CatalogStatement(SQLHDBC dbc) {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &handle_)))
            handle_ = SQL_NULL_HSTMT;
    }
    ~CatalogStatement() {
        if (handle_ != SQL_NULL_HSTMT)
            SQLFreeHandle(SQL_HANDLE_STMT, handle_);
    }
    CatalogStatement(const CatalogStatement &) = delete;
    CatalogStatement &operator=(const CatalogStatement &) = delete;
    SQLHSTMT handle() const { return handle_; }

private:
    SQLHSTMT handle_ = SQL_NULL_HSTMT;
};

// Qt's driver changes an unquoted part to the case the driver reports for
// identifiers, and strips one quote from each end of a quoted one (a part
// of more than two characters between the driver's quote characters).
QString adjustedPart(SQLHDBC dbc, const QString &part) {
    SQLWCHAR quote[4] = {};
    SQLSMALLINT length = 0;
    const QChar quoteChar =
        SQL_SUCCEEDED(SQLGetInfoW(dbc, SQL_IDENTIFIER_QUOTE_CHAR, quote, sizeof quote, &length))
            ? QChar(char16_t(quote[0]))
            : QChar(u'"');
    if (part.size() > 2 && part.startsWith(quoteChar) && part.endsWith(quoteChar))
        return part.mid(1, part.size() - 2);
    SQLUSMALLINT identifierCase = SQL_IC_MIXED;
    if (SQLGetInfoW(dbc, SQL_IDENTIFIER_CASE, &identifierCase, sizeof identifierCase, nullptr) !=
        SQL_SUCCESS)
        return part;
    if (identifierCase == SQL_IC_UPPER)
        return part.toUpper();
    if (identifierCase == SQL_IC_LOWER)
        return part.toLower();
    return part;
}

CatalogName catalogName(SQLHDBC dbc, const QString &name) {
    CatalogName parts;
    SQLUINTEGER schemaUsage = 0;
    const bool schemas = SQL_SUCCEEDED(SQLGetInfoW(dbc, SQL_SCHEMA_USAGE, &schemaUsage,
                                                   sizeof schemaUsage, nullptr)) &&
                         schemaUsage != 0;
    const QStringList split = schemas ? name.split(u'.') : QStringList{name};
    // More than three parts name nothing: the lookup finds no table.
    if (split.size() == 3)
        parts.catalog = adjustedPart(dbc, split.at(0));
    if (split.size() >= 2 && split.size() <= 3)
        parts.schema = adjustedPart(dbc, split.at(split.size() - 2));
    if (split.size() == 1)
        parts.table = adjustedPart(dbc, name);
    else if (split.size() <= 3)
        parts.table = adjustedPart(dbc, split.back());
    return parts;
}

// A part for a catalog function: an empty one is not given at all.
SQLWCHAR *catalogArgument(const QString &part) {
    return part.isEmpty() ? nullptr : const_cast<SQLWCHAR *>(odbcText(part));
}

SQLSMALLINT catalogLength(const QString &part) {
    return part.isEmpty() ? 0 : SQLSMALLINT(SQL_NTS);
}

// A text column of the current record, however long.
QString textColumn(SQLHSTMT stmt, SQLUSMALLINT column) {
    QString text;
    SQLWCHAR buffer[256];
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc =
            SQLGetData(stmt, column, SQL_C_WCHAR, buffer, sizeof buffer, &indicator);
        if (!SQL_SUCCEEDED(rc) || indicator == SQL_NULL_DATA)
            return text;
        // Cut to the buffer (then more follows) or the length given.
        const qsizetype full = qsizetype(sizeof buffer / sizeof *buffer) - 1;
        const qsizetype units =
            indicator == SQL_NO_TOTAL || indicator / 2 > full ? full : qsizetype(indicator / 2);
        text += QString::fromUtf16(reinterpret_cast<const char16_t *>(buffer), units);
        if (rc == SQL_SUCCESS)
            return text;
    }
}

// Runs a catalog function on a statement of its own and gives the column
// (COLUMN_NAME) of each record it lists; nothing when the function itself
// failed. Watched by the open long call.
std::optional<QStringList> catalogColumn(void *connection, SQLUSMALLINT column,
                                         const std::function<bool(SQLHSTMT)> &call) {
    const auto dbc = static_cast<SQLHDBC>(connection);
    if (!dbc)
        return std::nullopt;
    CatalogStatement stmt(dbc);
    if (stmt.handle() == SQL_NULL_HSTMT)
        return std::nullopt;
    QStringList values;
    bool listed = false;
    QString failure;
    awaitOdbc(stmt.handle(), [&] {
        SQLSetStmtAttr(stmt.handle(), SQL_ATTR_CURSOR_TYPE,
                       reinterpret_cast<SQLPOINTER>(SQL_CURSOR_FORWARD_ONLY), SQL_IS_UINTEGER);
        listed = call(stmt.handle());
        SQLRETURN rc = listed ? SQLFetch(stmt.handle()) : SQL_ERROR;
        for (; SQL_SUCCEEDED(rc); rc = SQLFetch(stmt.handle()))
            values << textColumn(stmt.handle(), column);
        if (rc != SQL_NO_DATA)
            failure = odbcMessage(SQL_HANDLE_STMT, stmt.handle());
    });
    // A stopped lookup must not pass for a table without a key.
    const LongCall *longCall = LongCall::current();
    if (!failure.isEmpty() && longCall && longCall->cancelled())
        throw Error(failure);
    if (!listed)
        return std::nullopt;
    return values;
}

} // namespace

QStringList odbcPrimaryKey(void *connection, const QString &table) {
    const CatalogName name = catalogName(static_cast<SQLHDBC>(connection), table);
    const std::optional<QStringList> key = catalogColumn(connection, 4, [&](SQLHSTMT stmt) {
        return SQLPrimaryKeysW(stmt, catalogArgument(name.catalog), catalogLength(name.catalog),
                               catalogArgument(name.schema), catalogLength(name.schema),
                               const_cast<SQLWCHAR *>(odbcText(name.table)),
                               SQL_NTS) == SQL_SUCCESS;
    });
    if (key)
        return *key;
    // Drivers that cannot list primary keys (desktop databases) name the
    // columns that identify a row instead.
    return catalogColumn(connection, 2,
                         [&](SQLHSTMT stmt) {
                             return SQLSpecialColumnsW(
                                        stmt, SQL_BEST_ROWID, catalogArgument(name.catalog),
                                        catalogLength(name.catalog), catalogArgument(name.schema),
                                        catalogLength(name.schema),
                                        const_cast<SQLWCHAR *>(odbcText(name.table)), SQL_NTS,
                                        SQL_SCOPE_CURROW, SQL_NULLABLE) == SQL_SUCCESS;
                         })
        .value_or(QStringList());
}

QStringList odbcColumnNames(void *connection, const QString &table) {
    const CatalogName name = catalogName(static_cast<SQLHDBC>(connection), table);
    return catalogColumn(connection, 4,
                         [&](SQLHSTMT stmt) {
                             return SQL_SUCCEEDED(SQLColumnsW(
                                 stmt, catalogArgument(name.catalog), catalogLength(name.catalog),
                                 catalogArgument(name.schema), catalogLength(name.schema),
                                 const_cast<SQLWCHAR *>(odbcText(name.table)), SQL_NTS, nullptr,
                                 0));
                         })
        .value_or(QStringList());
}

} // namespace velmoor::da::detail
