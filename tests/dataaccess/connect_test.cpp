// Connecting an alias: only an existing database file opens, a file that is
// not a database fails at connect, a PostgreSQL connect never waits for
// ever, bad alias entries are named, and every listed table name opens.
#include "both_databases.h"

#include "velmoor/dataaccess/database.h"
#include "velmoor/dataaccess/long_call.h"
#include "velmoor/dataaccess/query.h"
#include "velmoor/dataaccess/session.h"
#include "velmoor/dataaccess/table.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

namespace velmoor::da::test {
namespace {

// The folder's entries, one text, so a failure shows the names.
std::string folderContents(const QString &path) {
    return QDir(path)
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)
        .join(u'|')
        .toStdString();
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray readFile(const QString &path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// A real SQLite database with a table "books" of a few rows, spread over
// several pages, made outside the layer.
void makeSqliteFile(const QString &path) {
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE books (id INTEGER PRIMARY KEY, title)")));
        for (int i = 1; i <= 20; ++i)
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO books (title) VALUES ('%1')")
                                   .arg(QString(500, QChar(u'a' + i)))));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

Database *sessionDatabase() {
    return Session::defaultSession().findDatabase(QStringLiteral("db"));
}

class SqliteConnect : public ::testing::Test {
protected:
    // The alias "db" over path.
    void useFile(const QString &path) {
        aliases_.write(QStringLiteral("[db]\nTYPE=SQLITE\nPATH=%1\n").arg(path));
    }
    QString folder() const { return aliases_.path(QStringLiteral("files")); }

    void SetUp() override { ASSERT_TRUE(QDir().mkpath(folder())); }

    AliasFolder aliases_;
};

// Each bad PATH fails at connect with a message that names the file or
// gives SQLite's own text, leaves the database disconnected, and creates
// nothing beside the files that were there.
TEST_F(SqliteConnect, ABadFileFailsAtConnectAndCreatesNothing) {
    const QString good = folder() + QStringLiteral("/good.db");
    makeSqliteFile(good);
    const QByteArray database = readFile(good);
    writeFile(folder() + QStringLiteral("/notes.txt"), "not a database, just some notes\n");
    writeFile(folder() + QStringLiteral("/truncated.db"), database.left(100));
    QByteArray broken = database;
    broken.replace(100, 100, QByteArray(100, '\xff')); // page 1's tree header
    writeFile(folder() + QStringLiteral("/broken.db"), broken);
    ASSERT_TRUE(QDir().mkpath(folder() + QStringLiteral("/folder.db")));

    struct Case {
        const char *name;
        QString path;
        QString expected; // in the message
    };
    const Case cases[] = {
        {"mistyped name", folder() + QStringLiteral("/god.db"),
         folder() + QStringLiteral("/god.db")},
        {"missing folder", folder() + QStringLiteral("/gone/x.db"),
         folder() + QStringLiteral("/gone/x.db")},
        {"a folder", folder() + QStringLiteral("/folder.db"), QStringLiteral("is not a file")},
        {"text file", folder() + QStringLiteral("/notes.txt"),
         QStringLiteral("file is not a database")},
        {"truncated", folder() + QStringLiteral("/truncated.db"),
         QStringLiteral("database disk image is malformed")},
        {"corrupted", folder() + QStringLiteral("/broken.db"),
         QStringLiteral("database disk image is malformed")},
    };
    const std::string before = folderContents(folder());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        useFile(c.path);
        const QString message =
            errorOf([] { Session::defaultSession().openDatabase(QStringLiteral("db")); });
        EXPECT_TRUE(message.contains(c.expected)) << message.toStdString();
        EXPECT_TRUE(message.contains(QFileInfo(c.path).fileName())) << message.toStdString();
        ASSERT_NE(sessionDatabase(), nullptr);
        EXPECT_FALSE(sessionDatabase()->connected());
        // A data set on the alias gets the same error, not an empty database.
        Table t;
        t.setDatabaseName(QStringLiteral("db"));
        t.setTableName(QStringLiteral("books"));
        EXPECT_TRUE(errorOf([&] { t.open(); }).contains(c.expected));
        EXPECT_EQ(folderContents(folder()), before);
        Session::defaultSession().closeAll();
    }
}

// Files that exist open read-write, whatever their names hold, and the
// alias reaches that very file: an empty file is an empty database.
TEST_F(SqliteConnect, AnExistingFileOpensReadWrite) {
    // '#', '?' and '%' end or escape a path in a URI.
    const QString odd = folder() + QStringLiteral("/my books #1 ?%3F \u00fc.db");
    makeSqliteFile(odd);
    const QString empty = folder() + QStringLiteral("/empty.db");
    writeFile(empty, {});
    const std::string before = folderContents(folder());

    useFile(odd);
    Query insert;
    insert.setDatabaseName(QStringLiteral("db"));
    insert.setSqlText(QStringLiteral("INSERT INTO books (title) VALUES ('new')"));
    insert.execSql();
    Table t;
    t.setDatabaseName(QStringLiteral("db"));
    t.setTableName(QStringLiteral("books"));
    t.open();
    EXPECT_EQ(t.recordCount(), 21);
    t.close();
    Session::defaultSession().closeAll();

    useFile(empty);
    EXPECT_EQ(Session::defaultSession().tableNames(QStringLiteral("db")),
              QStringList{QStringLiteral("sqlite_master")});
    Session::defaultSession().closeAll();
    EXPECT_EQ(folderContents(folder()), before);
}

// A bad PORT or CONNECT TIMEOUT is named as written, before any connect
// is tried, so no server is needed.
TEST(PostgresEntries, ABadEntryIsNamedWithItsText) {
    struct Case {
        QString entries;
        QString named; // entry and text as the message gives them
    };
    const Case cases[] = {
        {QStringLiteral("PORT=abc"), QStringLiteral("PORT \"abc\"")},
        {QStringLiteral("PORT=0"), QStringLiteral("PORT \"0\"")},
        {QStringLiteral("PORT=70000"), QStringLiteral("PORT \"70000\"")},
        {QStringLiteral("PORT=54 32"), QStringLiteral("PORT \"54 32\"")},
        {QStringLiteral("CONNECT TIMEOUT=soon"), QStringLiteral("CONNECT TIMEOUT \"soon\"")},
        {QStringLiteral("CONNECT TIMEOUT=0"), QStringLiteral("CONNECT TIMEOUT \"0\"")},
        {QStringLiteral("CONNECT TIMEOUT=-5"), QStringLiteral("CONNECT TIMEOUT \"-5\"")},
    };
    AliasFolder aliases;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entries.toStdString());
        aliases.write(QStringLiteral("[Books server]\nTYPE=POSTGRESQL\nSERVER NAME=127.0.0.1\n"
                                     "DATABASE NAME=books\n%1\n")
                          .arg(c.entries));
        const QString message =
            errorOf([] { Session::defaultSession().openDatabase(QStringLiteral("Books server")); });
        EXPECT_TRUE(message.contains(QStringLiteral("Books server"))) << message.toStdString();
        EXPECT_TRUE(message.contains(c.named)) << message.toStdString();
        Session::defaultSession().closeAll();
    }
}

TEST(PostgresTimeout, AServerThatNeverAnswersFailsAfterTheTimeout) {
    SilentListener server;
    AliasFolder aliases;
    aliases.write(QStringLiteral("[Stuck]\nTYPE=POSTGRESQL\nSERVER NAME=127.0.0.1\nPORT=%1\n"
                                 "DATABASE NAME=books\nUSER NAME=me\nCONNECT TIMEOUT=2\n")
                      .arg(server.port()));
    const QString message =
        errorOf([] { Session::defaultSession().openDatabase(QStringLiteral("Stuck")); });
    EXPECT_TRUE(message.contains(QStringLiteral("Stuck"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("2 seconds (CONNECT TIMEOUT)")))
        << message.toStdString();
    EXPECT_FALSE(Session::defaultSession().findDatabase(QStringLiteral("Stuck"))->connected());
}

// Inside a long call the handshake is watched: the pump runs while the
// server keeps quiet, Stop ends the wait, and the timeout still holds.
TEST(PostgresTimeout, AWatchedConnectToAServerThatNeverAnswersStopsOrTimesOut) {
    SilentListener server;
    AliasFolder aliases;
    const struct {
        const char *name;
        int timeout;
        bool stop; // the pump cancels the call after a few runs
        QString message;
    } cases[] = {
        {"stopped", 600, true, QStringLiteral("Connecting to Stuck was stopped")},
        {"timed out", 1, false,
         QStringLiteral("did not answer within 1 seconds (CONNECT TIMEOUT)")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        aliases.write(QStringLiteral("[Stuck]\nTYPE=POSTGRESQL\nSERVER NAME=127.0.0.1\nPORT=%1\n"
                                     "DATABASE NAME=books\nUSER NAME=me\nCONNECT TIMEOUT=%2\n")
                          .arg(server.port())
                          .arg(c.timeout));
        int pumps = 0;
        const QString message = errorOf([&] {
            LongCall call([&](LongCall &self) {
                if (++pumps == 3 && c.stop)
                    self.cancel();
            });
            Session::defaultSession().openDatabase(QStringLiteral("Stuck"));
        });
        EXPECT_TRUE(message.contains(c.message)) << message.toStdString();
        EXPECT_GE(pumps, 3);
        EXPECT_FALSE(Session::defaultSession().findDatabase(QStringLiteral("Stuck"))->connected());
        Session::defaultSession().closeAll();
    }
}

// Tables and schemas whose names hold a dot or a quote are listed in a form
// that opens them again; plain names stay bare.
class OddNames : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = makePostgres();
        if (!db_)
            GTEST_SKIP() << kNoServer;
    }
    std::unique_ptr<TestDatabase> db_;
};

TEST_F(OddNames, ListedNamesOpenAsTables) {
    db_->exec(QStringLiteral("CREATE SCHEMA plain"));
    db_->exec(QStringLiteral("CREATE SCHEMA \"odd.schema\""));
    db_->exec(QStringLiteral("CREATE SCHEMA \"say \"\"hi\"\"\""));
    const struct {
        QString created; // as SQL
        QString listed;  // as the table list gives it
    } tables[] = {
        {QStringLiteral("public.simple"), QStringLiteral("simple")},
        {QStringLiteral("public.\"Mixed Case\""), QStringLiteral("Mixed Case")},
        {QStringLiteral("public.\"a.b\""), QStringLiteral("\"a.b\"")},
        {QStringLiteral("plain.books"), QStringLiteral("plain.books")},
        {QStringLiteral("plain.\"x.y\""), QStringLiteral("plain.\"x.y\"")},
        {QStringLiteral("\"odd.schema\".books"), QStringLiteral("\"odd.schema\".books")},
        {QStringLiteral("\"odd.schema\".\"q\"\"uote\""),
         QStringLiteral("\"odd.schema\".\"q\"\"uote\"")},
        {QStringLiteral("\"say \"\"hi\"\"\".\"v.1\""),
         QStringLiteral("\"say \"\"hi\"\"\".\"v.1\"")},
    };
    for (const auto &t : tables) {
        db_->exec(
            QStringLiteral("CREATE TABLE %1 (id integer PRIMARY KEY, tag text)").arg(t.created));
        db_->exec(QStringLiteral("INSERT INTO %1 VALUES (1, '%2')")
                      .arg(t.created, QString(t.created).replace(u'\'', QStringLiteral("''"))));
    }

    const QStringList listed = Session::defaultSession().tableNames(QStringLiteral("db"));
    for (const auto &t : tables) {
        SCOPED_TRACE(t.created.toStdString());
        EXPECT_TRUE(listed.contains(t.listed)) << listed.join(u'|').toStdString();
        Table table;
        table.setDatabaseName(QStringLiteral("db"));
        table.setTableName(t.listed);
        EXPECT_EQ(table.definedFieldNames(),
                  (QStringList{QStringLiteral("id"), QStringLiteral("tag")}));
        table.open();
        EXPECT_EQ(table.fieldByName(QStringLiteral("tag")).asString(), t.created);
        // Editing posts by the key, through the same name.
        table.setFieldValue(0, 1, QStringLiteral("changed"));
        table.refresh();
        EXPECT_EQ(table.fieldText(1), QStringLiteral("changed"));
    }
}

// Names not in the listed form are taken whole, so the database names the
// table that was asked for.
TEST_F(OddNames, QuotingReadsTheListedFormBack) {
    Database &db = Session::defaultSession().openDatabase(QStringLiteral("db"));
    const struct {
        QString name;
        QString quoted;
    } cases[] = {
        {QStringLiteral("books"), QStringLiteral("\"books\"")},
        {QStringLiteral("s.t"), QStringLiteral("\"s\".\"t\"")},
        {QStringLiteral("\"a.b\""), QStringLiteral("\"a.b\"")},
        {QStringLiteral("s.\"x.y\""), QStringLiteral("\"s\".\"x.y\"")},
        {QStringLiteral("\"s.1\".\"q\"\"t\""), QStringLiteral("\"s.1\".\"q\"\"t\"")},
        {QStringLiteral("\"unclosed"), QStringLiteral("\"\"\"unclosed\"")},
        {QStringLiteral("\"a\"b"), QStringLiteral("\"\"\"a\"\"b\"")},
        {QStringLiteral(".x"), QStringLiteral("\".x\"")},
        {QStringLiteral("x."), QStringLiteral("\"x.\"")},
        {QStringLiteral("\"\".x"), QStringLiteral("\"\"\"\"\".x\"")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(db.quoteTableName(c.name), c.quoted) << c.name.toStdString();
}

} // namespace
} // namespace velmoor::da::test
