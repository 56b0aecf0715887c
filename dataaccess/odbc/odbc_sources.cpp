#include "odbc_sources.h"

#include "core/secret_entries.h"

#include "odbc_api.h"

#include <odbcinst.h>

#include <QByteArrayList>

namespace velmoor::da::detail {

namespace {

// An environment for the listing alone, freed when the list is made.
class Environment {
public:
    Environment() {
        if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_)))
            SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3),
                          0);
        else
            env_ = SQL_NULL_HENV;
    }
    ~Environment() {
        if (env_ != SQL_NULL_HENV)
            SQLFreeHandle(SQL_HANDLE_ENV, env_);
    }
    SQLHENV handle() const { return env_; }

private:
    SQLHENV env_ = SQL_NULL_HENV;
};

void addSources(SQLHENV env, SQLUSMALLINT first, QStringList &names) {
    SQLUSMALLINT direction = first;
    for (;;) {
        SQLWCHAR name[SQL_MAX_DSN_LENGTH + 1];
        SQLWCHAR description[512];
        SQLSMALLINT nameLength = 0, descriptionLength = 0;
        const SQLRETURN rc = SQLDataSourcesW(env, direction, name, SQL_MAX_DSN_LENGTH + 1,
                                             &nameLength, description, 512, &descriptionLength);
        // A longer description comes cut (with info); only the name counts.
        if (!SQL_SUCCEEDED(rc))
            break;
        direction = SQL_FETCH_NEXT;
        const QString listed = QString::fromUtf16(reinterpret_cast<const char16_t *>(name),
                                                  std::min<int>(nameLength, SQL_MAX_DSN_LENGTH));
        bool known = listed.isEmpty();
        for (const QString &n : names)
            known = known || n.compare(listed, Qt::CaseInsensitive) == 0;
        if (!known)
            names << listed;
    }
}

// The entries of one section of odbc.ini (or odbcinst.ini) as the driver
// manager reads them (the user's file, then the system's); the key list
// when key is null.
QByteArray profileString(const QByteArray &section, const char *key,
                         const char *file = "odbc.ini") {
    QByteArray buffer(4096, '\0');
    for (;;) {
        const int length = SQLGetPrivateProfileString(section.constData(), key, "", buffer.data(),
                                                      int(buffer.size()), file);
        // A full buffer may mean a cut answer: ask again with more room.
        if (length < 0)
            return {};
        if (length < int(buffer.size()) - 2 || buffer.size() >= (1 << 20)) {
            buffer.truncate(length);
            return buffer;
        }
        buffer.resize(buffer.size() * 4);
        buffer.fill('\0');
    }
}

} // namespace

QStringList odbcDataSourceNames() {
    QStringList names;
    Environment env;
    if (env.handle() == SQL_NULL_HENV)
        return names; // no driver manager to ask: no data sources
    addSources(env.handle(), SQL_FETCH_FIRST_USER, names);
    addSources(env.handle(), SQL_FETCH_FIRST_SYSTEM, names);
    return names;
}

QString findOdbcDataSource(const QString &name) {
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return {};
    for (const QString &n : odbcDataSourceNames())
        if (n.compare(wanted, Qt::CaseInsensitive) == 0)
            return n;
    return {};
}

QList<QPair<QString, QString>> odbcDataSourceEntries(const QString &dsn) {
    QList<QPair<QString, QString>> entries;
    const QByteArray section = dsn.toUtf8();
    // The key list: names separated by NULs.
    const QByteArrayList keys = profileString(section, nullptr).split('\0');
    for (const QByteArray &key : keys) {
        const QString name = QString::fromUtf8(key).trimmed();
        if (name.isEmpty() || isPasswordEntry(name))
            continue;
        entries << qMakePair(name, QString::fromUtf8(profileString(section, key.constData())));
    }
    return entries;
}

bool odbcDriverTakesBraces(const QString &dsn) {
    // The data source names its driver by the library's path or by an
    // entry of odbcinst.ini that holds the path.
    QByteArray driver = profileString(dsn.toUtf8(), "Driver").trimmed();
    if (!driver.contains('/')) {
        const QByteArray installed = profileString(driver, "Driver", "odbcinst.ini").trimmed();
        if (!installed.isEmpty())
            driver = installed;
    }
    const QByteArray library = driver.mid(driver.lastIndexOf('/') + 1).toLower();
    // psqlODBC reads a braced value whole, "}}" as a brace; the SQLite
    // driver, for one, ends a value at the first ';' whatever the braces.
    return library.startsWith("psqlodbc");
}

} // namespace velmoor::da::detail
