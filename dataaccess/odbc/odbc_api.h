#pragma once

// The ODBC C API, seen only by the layer's ODBC sources: its headers define
// names (BOOL, DWORD, ...) that must not reach the rest of the layer.
#include <sql.h>
#include <sqlext.h>

#include <QByteArray>
#include <QString>

namespace velmoor::da::detail {

static_assert(sizeof(SQLWCHAR) == 2, "unixODBC's wide characters are UTF-16");

// The driver manager's and the driver's messages for a handle, joined; the
// SQLSTATEs of them in `states` (";"-separated) when asked for.
QString odbcMessage(SQLSMALLINT handleType, SQLHANDLE handle, QString *states = nullptr);

// Text for the wide-character API, terminated.
inline const SQLWCHAR *odbcText(const QString &text) {
    return reinterpret_cast<const SQLWCHAR *>(text.utf16());
}

// Appends UTF-16 code units as UTF-8 (a lone surrogate as U+FFFD), so that
// text read from the driver goes into a row without a QString in between.
void appendUtf8(const char16_t *data, qsizetype units, QByteArray &out);

// Whether the connection's driver hands text as SQL_C_CHAR in UTF-8, byte
// for byte as the database stores it: SQLite's driver does so outside
// Windows (where it converts to the ANSI code page). Such text is taken as
// it is, rather than converted to UTF-16 by the driver and back by us.
bool odbcCharIsUtf8(SQLHDBC dbc);

// A value for a connection string: braced when it holds a character the
// string's syntax would read (';', braces, '=', outer blanks), with a
// closing brace doubled inside.
QString connectionValue(const QString &value);

// The connection string of a data source, with the login when given.
QString connectionString(const QString &dsn, const QString &user, const QString &password);

// An environment and a connection of their own (the record counter's),
// connected by the string; freed by the destructor.
class OdbcConnection {
public:
    explicit OdbcConnection(const QString &connectString);
    ~OdbcConnection();
    OdbcConnection(const OdbcConnection &) = delete;
    OdbcConnection &operator=(const OdbcConnection &) = delete;
    SQLHDBC handle() const { return dbc_; }

private:
    SQLHENV env_ = SQL_NULL_HENV;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
    bool connected_ = false;
};

} // namespace velmoor::da::detail
