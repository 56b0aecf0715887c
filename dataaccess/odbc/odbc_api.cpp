/*
 * Wraps the ODBC C API for the layer's ODBC code. It joins diagnostic records into one message,
 * tells whether a driver hands text as UTF-8 SQL_C_CHAR, converts UTF-16 units to UTF-8 straight
 * into a byte array, and builds connection strings with values braced where needed. OdbcConnection
 * frees each handle it allocated before it throws, and the destructor disconnects only after a
 * successful connect.
 */
#include "odbc_api.h"

#include "velmoor/dataaccess/error.h"

#include <QStringList>

namespace velmoor::da::detail {

// Reads records from 1 upward until SQLGetDiagRecW stops succeeding. Each distinct non-empty
// message is kept once, in order, while every record's SQLSTATE is kept, repeats included.
QString odbcMessage(SQLSMALLINT handleType, SQLHANDLE handle, QString *states) {
    QStringList messages;
    QStringList codes;
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLWCHAR text[1024];
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLGetDiagRecW(handleType, handle, record, state, &native, text,
                                            SQLSMALLINT(sizeof text / sizeof *text), &length);
        if (!SQL_SUCCEEDED(rc))
            break;
        // A message longer than the buffer comes cut, still terminated.
        length = std::min<SQLSMALLINT>(length, SQLSMALLINT(sizeof text / sizeof *text) - 1);
        const QString message =
            QString::fromUtf16(reinterpret_cast<const char16_t *>(text), length).trimmed();
        if (!message.isEmpty() && !messages.contains(message))
            messages << message;
        // An SQLSTATE is five characters; the sixth slot of state is its terminator.
        codes << QString::fromUtf16(reinterpret_cast<const char16_t *>(state), 5);
    }
    if (states)
        *states = codes.join(u';');
    return messages.isEmpty() ? QStringLiteral("The ODBC driver reported an error")
                              : messages.join(u'\n');
}

bool odbcCharIsUtf8(SQLHDBC dbc) {
#ifdef Q_OS_WIN
    (void)dbc;
    return false;
#else
    char name[256] = {};
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetInfoA(dbc, SQL_DRIVER_NAME, name, sizeof name, &length)))
        return false;
    // The library's name: sqlite3odbc.so, libsqlite3odbc-0.9998.so.
    return QByteArray(name).toLower().contains("sqlite3odbc");
#endif
}

void appendUtf8(const char16_t *data, qsizetype units, QByteArray &out) {
    const qsizetype start = out.size();
    // Three bytes per unit is the most needed: a BMP unit takes at most three, and a pair takes
    // four for two units. The surplus is cut off at the end.
    out.resize(start + units * 3);
    char *p = out.data() + start;
    for (qsizetype i = 0; i < units; ++i) {
        char32_t c = data[i];
        if (c < 0x80) {
            *p++ = char(c);
            continue;
        }
        if (c < 0x800) {
            *p++ = char(0xC0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3F));
            continue;
        }
        if (c >= 0xD800 && c <= 0xDFFF) {
            // A pair makes one character of four bytes (no more than the
            // six its two units were given); anything else is no character.
            if (c <= 0xDBFF && i + 1 < units && data[i + 1] >= 0xDC00 && data[i + 1] <= 0xDFFF) {
                // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, four
                // bytes F0 9F 98 80.
                c = 0x10000 + ((c - 0xD800) << 10) + (data[++i] - 0xDC00);
                *p++ = char(0xF0 | (c >> 18));
                *p++ = char(0x80 | ((c >> 12) & 0x3F));
                *p++ = char(0x80 | ((c >> 6) & 0x3F));
                *p++ = char(0x80 | (c & 0x3F));
                continue;
            }
            // A lone or reversed surrogate falls through and is written as the three bytes of
            // U+FFFD.
            c = 0xFFFD;
        }
        *p++ = char(0xE0 | (c >> 12));
        *p++ = char(0x80 | ((c >> 6) & 0x3F));
        *p++ = char(0x80 | (c & 0x3F));
    }
    out.resize(p - out.constData());
}

QString connectionValue(const QString &value) {
    // For example, "a;b}" is not plain and becomes "{a;b}}}".
    const bool plain = !value.contains(u';') && !value.contains(u'{') && !value.contains(u'}') &&
                       !value.contains(u'=') && value.trimmed() == value;
    if (plain)
        return value;
    QString inner = value;
    inner.replace(u'}', QStringLiteral("}}"));
    return u'{' + inner + u'}';
}

QString connectionString(const QString &dsn, const QString &user, const QString &password) {
    QString s = QStringLiteral("DSN=") + connectionValue(dsn);
    // An empty login leaves its key out, so the data source's own settings apply.
    if (!user.isEmpty())
        s += QStringLiteral(";UID=") + connectionValue(user);
    if (!password.isEmpty())
        s += QStringLiteral(";PWD=") + connectionValue(password);
    return s;
}

OdbcConnection::OdbcConnection(const QString &connectString) {
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_)))
        throw Error(QStringLiteral("The ODBC driver manager cannot be used"));
    // ODBC 3 behaviour must be set before a connection handle is allocated; the result is not
    // checked.
    SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_))) {
        const QString message = odbcMessage(SQL_HANDLE_ENV, env_);
        SQLFreeHandle(SQL_HANDLE_ENV, env_);
        throw Error(message);
    }
    SQLSMALLINT length = 0;
    const SQLRETURN rc =
        SQLDriverConnectW(dbc_, nullptr, const_cast<SQLWCHAR *>(odbcText(connectString)), SQL_NTS,
                          nullptr, 0, &length, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        const QString message = odbcMessage(SQL_HANDLE_DBC, dbc_);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        SQLFreeHandle(SQL_HANDLE_ENV, env_);
        throw Error(message);
    }
    // Set only here, so the destructor never disconnects a handle that never connected.
    connected_ = true;
}

OdbcConnection::~OdbcConnection() {
    if (connected_)
        SQLDisconnect(dbc_);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    SQLFreeHandle(SQL_HANDLE_ENV, env_);
}

} // namespace velmoor::da::detail
