#pragma once

// Test databases: each test gets its own alias file in a temporary folder
// (VELMOOR_ALIASES points at it) and its own SQLite file or PostgreSQL
// database, so parallel test processes never meet.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace velmoor::da::test {

// Writes an alias file and points VELMOOR_ALIASES at it; forgets the
// session's databases when it goes.
class AliasFolder {
public:
    AliasFolder();
    ~AliasFolder();
    QString path(const QString &name) const { return dir_.filePath(name); }
    QString aliasFile() const { return path(QStringLiteral("aliases.ini")); }
    void write(const QString &content) const;
    void add(const QString &section) const; // appends a section's text

private:
    QTemporaryDir dir_;
};

// One database of one kind, reachable by the alias "db", with helpers to run
// set-up statements outside the layer.
class TestDatabase {
public:
    virtual ~TestDatabase() = default;
    virtual QString kind() const = 0; // "SQLite" or "PostgreSQL"
    virtual void exec(const QString &sql) = 0;
    // Runs statements on a connection of their own that never waits for a
    // lock (no busy timeout); the database's error text, empty on success.
    virtual QString tryExec(const QString &sql) = 0;
    // Types that differ between the two: a text column without length, an
    // auto-increment key.
    virtual QString memoType() const = 0;
    virtual QString autoIncKey() const = 0;
    // The entries of an ODBC data source for this database (an odbc.ini
    // section's body); empty when the ODBC driver is not installed.
    virtual QString odbcEntries() const = 0;
    AliasFolder &aliases() { return aliases_; }
    // Runs statements through the layer on a second connection to the same
    // database (the alias "other", added on first use), which may hold a
    // lock meanwhile.
    void execOther(const QString &sql);

protected:
    AliasFolder aliases_;
};

std::unique_ptr<TestDatabase> makeSqlite();
// nullptr when VELMOOR_TEST_PG is unset.
std::unique_ptr<TestDatabase> makePostgres();
// "host:port" of the test server, empty when none is given.
QString postgresServer();
// Runs statements on the server's "postgres" database as superuser.
void postgresAdmin(const QStringList &statements);

// A loopback port whose connections the kernel accepts and nobody ever
// reads: a server that hangs after accepting.
class SilentListener {
public:
    SilentListener();
    ~SilentListener();
    SilentListener(const SilentListener &) = delete;
    SilentListener &operator=(const SilentListener &) = delete;
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// Holds a server-wide advisory lock while it lives, so that tests in
// parallel processes that share a server object (a role) take turns.
class PostgresLock {
public:
    explicit PostgresLock(int key);
    ~PostgresLock();

private:
    QString connection_;
};

// The process's own ODBC configuration: ODBCSYSINI and ODBCINI point into a
// temporary folder, so neither the drivers nor the data sources of the
// machine are ever read. odbcinst.ini names the test drivers by the path of
// their library, found at run time. Made by the test main before any ODBC
// call (the driver manager reads the variables once).
class OdbcSetup {
public:
    static OdbcSetup &instance();
    // Driver names for odbc.ini, empty when the library is not installed.
    QString sqliteDriver() const { return sqlite_; }
    QString postgresDriver() const { return postgres_; }
    // Replaces the user's or the system's odbc.ini with these sections.
    void writeUserSources(const QString &content) const;
    void writeSystemSources(const QString &content) const;

private:
    OdbcSetup();
    QTemporaryDir dir_;
    QString sqlite_;
    QString postgres_;
};

// Data sources for one test; both odbc.ini files are emptied when it goes.
class OdbcSources {
public:
    ~OdbcSources();
    void user(const QString &content) const { OdbcSetup::instance().writeUserSources(content); }
    void system(const QString &content) const { OdbcSetup::instance().writeSystemSources(content); }
};

// A data source name no other test of the process has used.
QString uniqueDataSourceName();

inline constexpr const char *kNoOdbcSqlite =
    "The SQLite ODBC driver (libsqlite3odbc.so, Debian libsqliteodbc) is not installed";
inline constexpr const char *kNoOdbcPostgres =
    "The PostgreSQL ODBC driver (psqlodbcw.so, Debian odbc-postgresql) is not installed";

inline constexpr const char *kNoServer = "VELMOOR_TEST_PG is not set: no PostgreSQL test server "
                                         "(start one with: eval \"$(tools/pg-test-server start)\")";

} // namespace velmoor::da::test
