/*
 * Tests how the session handles aliases. It reads alias names and parameters from the alias file,
 * refuses any file that is not a small regular file, and rejects unusable aliases on open. It also
 * checks the Database objects and the ordered table lists a session hands out. Each Sessions test
 * runs once per database kind through the BothDatabases fixture, and the tables made through db_
 * are expected under the alias "db".
 */
#include "both_databases.h"

#include "velmoor/dataaccess/alias_file.h"
#include "velmoor/dataaccess/database.h"
#include "velmoor/dataaccess/session.h"

#include <QFile>

#include <sys/stat.h>

namespace velmoor::da::test {
namespace {

// All tests share Session::defaultSession(); this helper only shortens the calls.
Session &session() {
    return Session::defaultSession();
}

TEST(Aliases, MissingFileGivesNoAliases) {
    AliasFolder folder;
    // With no alias file at all, the expected answer is an empty list, not an error.
    QFile::remove(folder.aliasFile());
    EXPECT_TRUE(session().aliasNames().isEmpty());
}

// The alias file is read with the rules of every profile file: comments,
// the first section of a name and the first entry of a key count, a line
// without "=" is a key without a value, an unclosed header still names its
// section.
TEST(Aliases, NamesSortedIgnoringCaseWithTheProfileRules) {
    AliasFolder folder;
    folder.write(QStringLiteral("garbage before any section\n"
                                "; [commented]\n"
                                "[zeta]\nTYPE=SQLITE\nPATH=z.db\n"
                                "[Alpha]\n  TYPE = SQLITE \nbare word\n"
                                "=no name\nPATH=\"quoted path.db\"\ntype=POSTGRESQL\n"
                                "[beta\n"
                                "[Gamma]\nTYPE=POSTGRESQL\nSERVER NAME=db.example\n"
                                "USER NAME=me\nPASSWORD=secret\npassword=other\nPORT=5432\n"
                                "[ALPHA]\nPATH=repeated section.db\n"));
    // The sort ignores case, giving Alpha, beta, Gamma, zeta. The unclosed "[beta" still adds a
    // name, while "[ALPHA]" repeats Alpha and adds none.
    EXPECT_EQ(session().aliasNames(),
              (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("Gamma"),
                           QStringLiteral("zeta")}));
    // Looked up as "alpha", Alpha keeps its first TYPE, trimmed, while the later "type=" is a
    // duplicate key and is dropped. "bare word" gets an empty value, the entry with no name is
    // dropped, PATH loses its quotes, and the PATH of the repeated section is ignored.
    EXPECT_EQ(session().aliasParams(QStringLiteral("alpha")),
              (QStringList{QStringLiteral("TYPE=SQLITE"), QStringLiteral("bare word="),
                           QStringLiteral("PATH=quoted path.db")}));
    // Parameters in file order, and never a password.
    EXPECT_EQ(
        session().aliasParams(QStringLiteral("Gamma")),
        (QStringList{QStringLiteral("TYPE=POSTGRESQL"), QStringLiteral("SERVER NAME=db.example"),
                     QStringLiteral("USER NAME=me"), QStringLiteral("PORT=5432")}));
    // Read directly, the file matches section and key in any case, but value() still gives an
    // empty string for the password.
    const AliasFile file = AliasFile::load(folder.aliasFile());
    EXPECT_EQ(file.value(QStringLiteral("GAMMA"), QStringLiteral("password")), QString());
    EXPECT_EQ(file.value(QStringLiteral("Alpha"), QStringLiteral("path")),
              QStringLiteral("quoted path.db"));
}

// An alias file that is not a small regular file is never read (a FIFO would
// hang, /dev/zero would fill memory): every use of it raises an error that
// names the file.
TEST(Aliases, OnlyASmallRegularFileIsRead) {
    AliasFolder folder;
    const QString fifo = folder.path(QStringLiteral("fifo.ini"));
    // A named pipe: opening it for reading would block while no writer exists.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString huge = folder.path(QStringLiteral("huge.ini"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[db]\nTYPE=SQLITE\n");
        // One byte over 16 MiB, so the file must be refused by its size even though it starts with
        // a valid [db] section.
        ASSERT_TRUE(file.resize(16 * 1024 * 1024 + 1)); // sparse: no disk used
    }
    // The FIFO, a character device, a folder (the alias folder itself via ".") and the oversized
    // file.
    for (const QString &path :
         {fifo, QStringLiteral("/dev/zero"), folder.path(QStringLiteral(".")), huge}) {
        SCOPED_TRACE(path.toStdString());
        // Points the session at each path in turn through the environment; all three calls must
        // then fail and name that path.
        qputenv("VELMOOR_ALIASES", QFile::encodeName(path));
        EXPECT_TRUE(errorOf([] { session().aliasNames(); }).contains(path));
        EXPECT_TRUE(errorOf([] { session().aliasParams(QStringLiteral("db")); }).contains(path));
        EXPECT_TRUE(errorOf([] { session().openDatabase(QStringLiteral("db")); }).contains(path));
    }
}

TEST(Aliases, OpenRejectsEmptyUnknownAndLocalAliases) {
    AliasFolder folder;
    folder.write(
        QStringLiteral("[local]\nTYPE=STANDARD\nPATH=/no/such/folder\n[odd]\nTYPE=ORACLE\n"));
    EXPECT_FALSE(errorOf([] { session().openDatabase(QString()); }).isEmpty());
    EXPECT_TRUE(errorOf([] {
                    session().openDatabase(QStringLiteral("nowhere"));
                }).contains(QStringLiteral("nowhere")));
    // The STANDARD alias fails on its missing PATH folder with exactly this text.
    EXPECT_EQ(errorOf([] { session().openDatabase(QStringLiteral("local")); }),
              QStringLiteral("Folder /no/such/folder does not exist"));
    // An unknown TYPE is refused with the type named.
    EXPECT_TRUE(errorOf([] {
                    session().openDatabase(QStringLiteral("odd"));
                }).contains(QStringLiteral("ORACLE")));
    // Asking for the parameters of an unknown alias raises rather than returning an empty list.
    EXPECT_FALSE(errorOf([] { session().aliasParams(QStringLiteral("nowhere")); }).isEmpty());
}

class Sessions : public BothDatabases {};

TEST_P(Sessions, OpenDatabaseReturnsTheSameObjectUntilDisconnected) {
    Database &first = session().openDatabase(QStringLiteral("db"));
    EXPECT_TRUE(first.connected());
    EXPECT_EQ(first.databaseName(), QStringLiteral("db"));
    // Alias names match ignoring case, so "DB" yields the very same object.
    Database &again = session().openDatabase(QStringLiteral("DB"));
    EXPECT_EQ(&first, &again);
    first.setConnected(false);
    EXPECT_FALSE(first.connected());
    // After a disconnect, openDatabase reconnects the same Database object instead of making a new
    // one.
    EXPECT_EQ(&session().openDatabase(QStringLiteral("db")), &first);
    EXPECT_TRUE(first.connected());
}

TEST_P(Sessions, TableNamesListUserTablesThenSystemTables) {
    db_->exec(QStringLiteral("CREATE TABLE zoo (id INTEGER PRIMARY KEY)"));
    db_->exec(QStringLiteral("CREATE TABLE Apple (id %1)").arg(db_->autoIncKey()));
    db_->exec(QStringLiteral("CREATE VIEW mid AS SELECT id FROM zoo"));
    // User tables and views come first, sorted ignoring case: Apple, mid, zoo.
    QStringList expectUser{QStringLiteral("Apple"), QStringLiteral("mid"), QStringLiteral("zoo")};
    if (isPostgres()) {
        db_->exec(QStringLiteral("CREATE SCHEMA other"));
        // A table outside the public schema is listed with its schema prefix, sorted among the
        // others.
        db_->exec(QStringLiteral("CREATE TABLE other.hidden (x int)"));
        // Unquoted names fold to lower case on PostgreSQL.
        expectUser = {QStringLiteral("apple"), QStringLiteral("mid"),
                      QStringLiteral("other.hidden"), QStringLiteral("zoo")};
    }
    const QStringList names = session().tableNames(QStringLiteral("db"));
    // There must be strictly more names than user tables, since system tables follow them.
    ASSERT_GT(names.size(), expectUser.size());
    EXPECT_EQ(names.mid(0, expectUser.size()), expectUser);
    const QStringList system = names.mid(expectUser.size());
    if (isPostgres()) {
        EXPECT_TRUE(system.contains(QStringLiteral("pg_class")));
    } else {
        // sqlite_sequence, which SQLite makes only for an AUTOINCREMENT table, comes here from
        // Apple's key.
        EXPECT_EQ(system, (QStringList{QStringLiteral("sqlite_master"),
                                       QStringLiteral("sqlite_sequence")}));
    }
}

TEST_P(Sessions, EmptyDatabaseHasNoUserTables) {
    const QStringList names = session().tableNames(QStringLiteral("db"));
    // Every name left must carry the system prefix of one of the two databases.
    for (const QString &n : names)
        EXPECT_TRUE(n.startsWith(QStringLiteral("sqlite_")) || n.startsWith(QStringLiteral("pg_")))
            << n.toStdString();
}

// Instantiates every Sessions test twice, with the parameter text ("SQLite", "PostgreSQL") as the
// test name suffix.
VELMOOR_BOTH_DATABASES(Sessions);

} // namespace
} // namespace velmoor::da::test
