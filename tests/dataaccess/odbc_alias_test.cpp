#include "odbc_test.h"

#include "velmoor/dataaccess/database.h"
#include "velmoor/dataaccess/login_prompt.h"
#include "velmoor/dataaccess/long_call.h"
#include "velmoor/dataaccess/session.h"
#include "velmoor/dataaccess/table.h"

#include <QFile>
#include <QUuid>

namespace velmoor::da::test {
namespace {

// The data sources of the user and the system are aliases beside the
// file's; the file's wins a name, and no password-like entry is listed.
TEST(OdbcAliases, ListedBesideTheFileAndTheFileWins) {
    const QString driver = OdbcSetup::instance().sqliteDriver();
    if (driver.isEmpty())
        GTEST_SKIP() << kNoOdbcSqlite;
    AliasFolder aliases;
    OdbcSources sources;
    aliases.write(QStringLiteral("[Shelf]\nTYPE=SQLITE\nPATH=%1\n")
                      .arg(aliases.path(QStringLiteral("missing.db"))));
    sources.user(QStringLiteral("[shelf]\nDriver=%1\nDatabase=/nowhere\n\n"
                                "[Attic]\nDriver=%1\nDatabase=/attic.db\nPWD=s1\n"
                                "Password=s2\nSSL Passphrase=s3\nTimeout=100\n")
                     .arg(driver));
    sources.system(QStringLiteral("[Annex]\nDriver=%1\nDatabase=/annex.db\n").arg(driver));
    Session &session = Session::defaultSession();

    EXPECT_EQ(session.aliasNames(), (QStringList{QStringLiteral("Annex"), QStringLiteral("Attic"),
                                                 QStringLiteral("Shelf")}));
    EXPECT_EQ(session.aliasParams(QStringLiteral("attic")),
              (QStringList{QStringLiteral("Driver=") + driver, QStringLiteral("Database=/attic.db"),
                           QStringLiteral("Timeout=100")}));
    EXPECT_EQ(
        session.aliasParams(QStringLiteral("Annex")),
        (QStringList{QStringLiteral("Driver=") + driver, QStringLiteral("Database=/annex.db")}));
    // The file's alias is the one opened: its missing file is what fails.
    EXPECT_TRUE(errorOf([&] {
                    session.openDatabase(QStringLiteral("shelf"));
                }).contains(QStringLiteral("missing.db")));
    EXPECT_FALSE(session.findDatabase(QStringLiteral("Annex")));
    EXPECT_EQ(errorOf([&] { session.aliasParams(QStringLiteral("Cellar")); }),
              QStringLiteral("Unknown database: Cellar"));
}

TEST(OdbcAliases, AFileAliasWithoutADataSourceFailsClearly) {
    AliasFolder aliases;
    OdbcSources sources;
    aliases.write(QStringLiteral("[a]\nTYPE=ODBC\n\n[b]\nTYPE=ODBC\nDSN=Nowhere\n\n"
                                 "[c]\nTYPE=ODBC\nDSN=x;DRIVER=/tmp/evil.so\n"));
    Session &session = Session::defaultSession();
    EXPECT_EQ(errorOf([&] { session.openDatabase(QStringLiteral("a")); }),
              QStringLiteral("Alias a names no ODBC data source (DSN)"));
    EXPECT_FALSE(errorOf([&] { session.openDatabase(QStringLiteral("b")); }).isEmpty());
    EXPECT_TRUE(errorOf([&] {
                    session.openDatabase(QStringLiteral("c"));
                }).contains(QStringLiteral("cannot be used")));
    EXPECT_FALSE(session.findDatabase(QStringLiteral("b"))->connected());
}

// The SQLite driver ends a value at its first ';' whatever the braces: a
// user name that needs them would name another database file, which the
// driver creates. Refused before the driver sees it; a plain one connects.
TEST(OdbcAliases, AUserNameTheDriverCannotTakeBracedIsRefused) {
    const QString driver = OdbcSetup::instance().sqliteDriver();
    if (driver.isEmpty())
        GTEST_SKIP() << kNoOdbcSqlite;
    AliasFolder aliases;
    OdbcSources sources;
    const QString dsn = uniqueDataSourceName();
    const QString other = aliases.path(QStringLiteral("other.db"));
    sources.user(QStringLiteral("[%1]\nDriver=%2\nDatabase=%3\n")
                     .arg(dsn, driver, aliases.path(QStringLiteral("main.db"))));
    aliases.write(QStringLiteral("[hostile]\nTYPE=ODBC\nDSN=%1\nUSER NAME=}};Database=%2\n\n"
                                 "[plain]\nTYPE=ODBC\nDSN=%1\nUSER NAME=reader\n")
                      .arg(dsn, other));
    Session &session = Session::defaultSession();
    const QString refused = errorOf([&] { session.openDatabase(QStringLiteral("hostile")); });
    EXPECT_TRUE(refused.contains(QStringLiteral("cannot take a user name")))
        << refused.toStdString();
    EXPECT_FALSE(QFile::exists(other));
    EXPECT_TRUE(session.openDatabase(QStringLiteral("plain")).connected());
}

class OdbcConnect : public OdbcBoth {};

// A file alias of TYPE=ODBC and the bare data source reach the same database.
TEST_P(OdbcConnect, FileAliasAndDataSourceConnect) {
    makeNumbers(3);
    for (const QString &alias : {QStringLiteral("odbcdb"), dsn_}) {
        SCOPED_TRACE(alias.toStdString());
        Database &db = Session::defaultSession().openDatabase(alias);
        EXPECT_TRUE(db.connected());
        EXPECT_EQ(db.kind(), DatabaseKind::ODBC);
        EXPECT_TRUE(db.tableNames().contains(QStringLiteral("numbers")));
    }
}

VELMOOR_BOTH_DATABASES(OdbcConnect);

// Answers the login dialog as a user would.
class ScriptedPrompt : public LoginPrompt {
public:
    QStringList passwords; // answers in turn; cancels when none is left
    int calls = 0;
    QString offeredUser;
    bool askLogin(const QString &, QString &userName, QString &password) override {
        ++calls;
        offeredUser = userName;
        if (passwords.isEmpty())
            return false;
        password = passwords.takeFirst();
        return true;
    }
};

// The server demands a password from the role velmoor_pw; the data source
// has none, so the session asks its prompt, and a wrong answer is refused.
TEST(OdbcLogin, WrongPasswordRefusedRightOneConnects) {
    auto db = makePostgres();
    if (!db)
        GTEST_SKIP() << kNoServer;
    QString entries = db->odbcEntries();
    if (entries.isEmpty())
        GTEST_SKIP() << kNoOdbcPostgres;
    PostgresLock lock(7301); // the role is shared with the other login tests
    qputenv("PGPASSFILE", db->aliases().path(QStringLiteral("no-pgpass")).toLocal8Bit());
    const QString secret = QStringLiteral("pw;{x}") + QUuid::createUuid().toString(QUuid::Id128);
    postgresAdmin({QStringLiteral("DO $$ BEGIN CREATE ROLE velmoor_pw LOGIN; "
                                  "EXCEPTION WHEN duplicate_object THEN NULL; END $$"),
                   QStringLiteral("ALTER ROLE velmoor_pw PASSWORD '%1'").arg(secret)});
    OdbcSources sources;
    entries.replace(QStringLiteral("Username=postgres"), QString());
    const QString dsn = uniqueDataSourceName();
    sources.user(u'[' + dsn + QStringLiteral("]\n") + entries);
    db->aliases().add(QStringLiteral("\n[pw]\nTYPE=ODBC\nDSN=%1\nUSER NAME=velmoor_pw\n").arg(dsn));
    ScriptedPrompt prompt;
    prompt.passwords = {QStringLiteral("wrong")};
    Session &session = Session::defaultSession();
    session.setLoginPrompt(&prompt);

    const QString refused = errorOf([&] { session.openDatabase(QStringLiteral("pw")); });
    EXPECT_TRUE(refused.contains(QStringLiteral("password"), Qt::CaseInsensitive))
        << refused.toStdString();
    EXPECT_EQ(prompt.calls, 1);
    EXPECT_EQ(prompt.offeredUser, QStringLiteral("velmoor_pw"));
    EXPECT_FALSE(session.findDatabase(QStringLiteral("pw"))->connected());

    // A password with ';' and braces reaches the server whole.
    prompt.passwords = {secret};
    Database &ok = session.openDatabase(QStringLiteral("pw"));
    EXPECT_TRUE(ok.connected());
    EXPECT_EQ(prompt.calls, 2);
    // The alias lists no password, and the prompt's answer went nowhere.
    for (const QString &line : session.aliasParams(QStringLiteral("pw")))
        EXPECT_FALSE(line.contains(secret));
    session.setLoginPrompt(nullptr);
}

// Inside a long call the driver's connect is watched: the pump runs while a
// server keeps quiet after accepting, and Stop ends the wait; a data source
// that answers connects as before.
TEST(OdbcConnect, AWatchedConnectToAServerThatNeverAnswersStops) {
    const QString postgres = OdbcSetup::instance().postgresDriver();
    const QString sqlite = OdbcSetup::instance().sqliteDriver();
    if (postgres.isEmpty() || sqlite.isEmpty())
        GTEST_SKIP() << (postgres.isEmpty() ? kNoOdbcPostgres : kNoOdbcSqlite);
    SilentListener server;
    AliasFolder aliases;
    OdbcSources sources;
    const QString stuck = uniqueDataSourceName();
    const QString local = uniqueDataSourceName();
    sources.user(QStringLiteral("[%1]\nDriver=%2\nServername=127.0.0.1\nPort=%3\nDatabase=books\n"
                                "Username=me\nSSLmode=disable\n\n[%4]\nDriver=%5\nDatabase=%6\n")
                     .arg(stuck, postgres)
                     .arg(server.port())
                     .arg(local, sqlite, aliases.path(QStringLiteral("local.db"))));
    aliases.write(QStringLiteral("[Stuck]\nTYPE=ODBC\nDSN=%1\n\n[Local]\nTYPE=ODBC\nDSN=%2\n")
                      .arg(stuck, local));
    Session &session = Session::defaultSession();
    int pumps = 0;
    const QString message = errorOf([&] {
        LongCall call([&](LongCall &self) {
            if (++pumps == 3)
                self.cancel();
        });
        session.openDatabase(QStringLiteral("Stuck"));
    });
    EXPECT_EQ(message, QStringLiteral("Connecting to Stuck was stopped"));
    EXPECT_GE(pumps, 3);
    EXPECT_FALSE(session.findDatabase(QStringLiteral("Stuck"))->connected());

    LongCall call([](LongCall &) {});
    EXPECT_TRUE(session.openDatabase(QStringLiteral("Local")).connected());
    session.closeAll();
}

} // namespace
} // namespace velmoor::da::test
