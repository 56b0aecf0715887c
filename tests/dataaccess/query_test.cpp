#include "both_databases.h"

#include "velmoor/dataaccess/database.h"
#include "velmoor/dataaccess/query.h"
#include "velmoor/dataaccess/session.h"
#include "velmoor/dataaccess/table.h"

#include <QDir>
#include <QFileInfo>

#include <vector>

namespace velmoor::da::test {
namespace {

class Queries : public BothDatabasesWithBooks {
protected:
    void prepare() override { q.setDatabaseName(QStringLiteral("db")); }
    QString yearOf(const QString &title) {
        Query read;
        read.setDatabaseName(QStringLiteral("db"));
        read.setSqlText(QStringLiteral("SELECT year FROM books WHERE title = :t"));
        read.findParam(QStringLiteral("t"))->setAsString(title);
        read.open();
        return read.fieldText(0);
    }
    Query q;
};

TEST_P(Queries, ParametersComeFromTheTextAndBindByName) {
    q.setSql({QStringLiteral("SELECT title, ':x' AS lit FROM books -- :comment"),
              QStringLiteral("WHERE year >= :From /* :no */ AND year <= :to AND year <> :FROM"),
              QStringLiteral("ORDER BY year")});
    EXPECT_EQ(q.params().names(), (QStringList{QStringLiteral("From"), QStringLiteral("to")}));
    ASSERT_NE(q.findParam(QStringLiteral("from")), nullptr);
    EXPECT_EQ(q.findParam(QStringLiteral("nothing")), nullptr);
    q.findParam(QStringLiteral("FROM"))->setAsString(QStringLiteral("2001"));
    q.paramByName(QStringLiteral("TO")).setAsString(QStringLiteral("2010"));
    EXPECT_EQ(q.paramByName(QStringLiteral("to")).dataType(), ftString);
    q.open();
    QStringList titles;
    for (q.first(); !q.eof(); q.next())
        titles << q.fieldText(0) + u'|' + q.fieldText(1);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Other|:x"), QStringLiteral("Smyth|:x")}));
    EXPECT_FALSE(q.canModify());
}

TEST_P(Queries, AnEmptyStringIsAValueNotNull) {
    db_->exec(
        QStringLiteral("INSERT INTO books (title, author) VALUES ('blank', ''), ('none', NULL)"));
    q.setSqlText(QStringLiteral("SELECT title FROM books WHERE author = :a"));
    q.findParam(QStringLiteral("a"))->setAsString(QString());
    q.open();
    EXPECT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldText(0), QStringLiteral("blank"));
}

TEST_P(Queries, CastsAreNotParameters) {
    q.setSqlText(
        isPostgres()
            ? QStringLiteral("SELECT year::text || ':' AS y FROM books WHERE title = :t::text")
            : QStringLiteral("SELECT CAST(year AS TEXT) || ':' AS y FROM books WHERE title = :t"));
    EXPECT_EQ(q.params().names(), QStringList{QStringLiteral("t")});
    q.findParam(QStringLiteral("t"))->setAsString(QStringLiteral("Zed"));
    q.open();
    EXPECT_EQ(q.fieldText(0), QStringLiteral("2020:"));
}

TEST_P(Queries, AStatementWithoutResultRunsThenRaisesNoCursor) {
    q.setSqlText(QStringLiteral("UPDATE books SET year = 1500 WHERE title = 'Zed';"));
    EXPECT_EQ(errorOf([&] { q.open(); }), QString::fromLatin1(kNoCursorMessage));
    EXPECT_FALSE(q.active());
    EXPECT_EQ(yearOf(QStringLiteral("Zed")), QStringLiteral("1500"));
}

TEST_P(Queries, SeveralStatementsRunOnlyWhereTheDatabaseTakesThemAsOne) {
    q.setSqlText(QStringLiteral("UPDATE books SET year = 1 WHERE title = 'Zed'; "
                                "UPDATE books SET year = 2 WHERE title = 'Smyth';"));
    const QString message = errorOf([&] { q.open(); });
    if (isPostgres()) { // one simple-protocol message: both ran
        EXPECT_EQ(message, QString::fromLatin1(kNoCursorMessage));
        EXPECT_EQ(yearOf(QStringLiteral("Smyth")), QStringLiteral("2"));
    } else { // SQLite takes one statement: nothing runs, and it says so
        EXPECT_EQ(message, QStringLiteral("Unable to execute multiple statements at a time"));
        EXPECT_EQ(yearOf(QStringLiteral("Zed")), QStringLiteral("2020"));
    }
    // A trailing semicolon and comment are no second statement.
    q.setSqlText(QStringLiteral("SELECT title FROM books WHERE year = 2005; /* done */ ;"));
    q.open();
    EXPECT_EQ(q.fieldText(0), QStringLiteral("Other"));
}

TEST_P(Queries, RejectedStatementRaisesTheDatabaseText) {
    q.setSqlText(QStringLiteral("SELECT nonsense_column FROM books"));
    const QString message = errorOf([&] { q.open(); });
    EXPECT_TRUE(message.contains(QStringLiteral("nonsense_column"))) << message.toStdString();
    EXPECT_NE(message, QString::fromLatin1(kNoCursorMessage));
    // The next run starts from a closed query.
    q.setSqlText(QStringLiteral("SELECT COUNT(*) AS n FROM books"));
    q.open();
    EXPECT_EQ(q.fieldText(0), QStringLiteral("5"));
}

TEST_P(Queries, ExecSqlAndFilterOverAResult) {
    q.setSqlText(QStringLiteral("DELETE FROM books WHERE year < :y"));
    q.findParam(QStringLiteral("y"))->setValue(2005, ftInteger);
    q.execSql();
    EXPECT_EQ(q.rowsAffected(), 2);
    q.setSqlText(QStringLiteral("SELECT title, notes FROM books ORDER BY title;"));
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("notes")).dataType(), ftMemo);
    q.setFilter(QStringLiteral("title LIKE 'S%'"));
    q.setFiltered(true);
    EXPECT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldText(0), QStringLiteral("Smyth"));
}

// Qt scans a prepared statement for `:name` and `?` once more when values are
// bound. Text inside literals, bodies and comments must reach the database as
// written, and the real parameter must still take its value.
TEST_P(Queries, BoundStatementsKeepLiteralsAndCommentsAsWritten) {
    struct Case {
        const char *expression; // the new notes of 'Zed'
        const char *expected;
    };
    const std::vector<Case> common = {
        {"'a :x ? b'", "a :x ? b"},
        {"/* don't :x */ 'x?'", "x?"},
        {"-- it's :x ?\n'y :z'", "y :z"},
        {"\"author\" || ':w?'", "Smith:w?"},
    };
    const std::vector<Case> sqlite = {
        {"/* [ ' */ `author` || [author] || ':b?'", "SmithSmith:b?"},
    };
    const std::vector<Case> postgres = {
        {"$$a :x ? 'b'$$", "a :x ? 'b'"},
        {"$q$:x$q$ || E'it\\'s :y ?'", ":xit's :y ?"},
        {"array_to_string((ARRAY['a','b','c'])[2:3], ',')", "b,c"},
        {"CASE WHEN '{\"k\":1}'::jsonb ? 'k' THEN 'has k' END", "has k"},
        {"/* it's /* nested ' */ :x */ 'p?'", "p?"},
    };
    std::vector<Case> cases = common;
    for (const Case &c : isPostgres() ? postgres : sqlite)
        cases.push_back(c);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expression);
        q.setSqlText(QStringLiteral("UPDATE books SET notes = %1 WHERE title = :t")
                         .arg(QString::fromUtf8(c.expression)));
        EXPECT_EQ(q.params().names().join(u','), QStringLiteral("t"));
        q.paramByName(QStringLiteral("t")).setAsString(QStringLiteral("Zed"));
        try {
            q.execSql();
        } catch (const Error &e) {
            ADD_FAILURE() << e.message().toStdString();
            continue;
        }
        EXPECT_EQ(q.rowsAffected(), 1);
        Query read;
        read.setDatabaseName(QStringLiteral("db"));
        read.setSqlText(QStringLiteral("SELECT notes FROM books WHERE title = 'Zed'"));
        read.open();
        EXPECT_EQ(read.fieldText(0).toStdString(), c.expected);
    }
}

// Each text holds colons that only the database's own rules read as no
// parameter; the generic rules, all a query has before its database is
// named, find more.
TEST_P(Queries, ParametersFollowTheRulesOfTheDatabase) {
    const QString text =
        isPostgres() ? QStringLiteral("SELECT title, (ARRAY[title, author])[2:2] AS a FROM books "
                                      "WHERE title = :t AND author <> E'\\':x'")
                     : QStringLiteral("SELECT title, author AS [a:x] FROM books "
                                      "WHERE title = :t AND `author` <> ':y'");
    q.setSqlText(text);
    EXPECT_EQ(q.sqlDialect(), isPostgres() ? SqlDialect::PostgreSQL : SqlDialect::SQLite);
    EXPECT_EQ(q.params().names().join(u',').toStdString(), "t");

    // Named after the text: the list follows the name, and keeps the value
    // given before.
    Query late;
    late.setSqlText(text);
    EXPECT_EQ(late.params().names().join(u',').toStdString(), isPostgres() ? "2,t,x" : "x,t");
    late.findParam(QStringLiteral("t"))->setAsString(QStringLiteral("Zed"));
    late.setDatabaseName(QStringLiteral("db"));
    EXPECT_EQ(late.params().names().join(u',').toStdString(), "t");
    late.open();
    EXPECT_EQ(late.fieldText(0), QStringLiteral("Zed"));
    EXPECT_EQ(late.fieldText(1),
              isPostgres() ? QStringLiteral("{Smith}") : QStringLiteral("Smith"));
}

// Text the layer did not read itself (a filter) is counted as written: the
// count runs on the driver's own handle, where no placeholder scan of Qt's
// could rewrite a colon inside a literal (on PostgreSQL, read as
// t <> '$1', it would count 2000).
TEST_P(Queries, FilterTextIsCountedAsWritten) {
    makeNumbers(3000);
    db_->exec(QStringLiteral("UPDATE numbers SET t = ':x' WHERE n = 2000"));
    q.setSqlText(QStringLiteral("SELECT n, t FROM numbers WHERE n > :m"));
    q.findParam(QStringLiteral("m"))->setValue(1000, ftInteger);
    q.open();
    q.setFilter(QStringLiteral("/* it's */ t <> ':x'"));
    q.setFiltered(true);
    EXPECT_EQ(q.recordCount(), 1999);
}

VELMOOR_BOTH_DATABASES(Queries);

// The process's open files that are this file.
int handlesOn(const QString &file) {
    const QString target = QFileInfo(file).canonicalFilePath();
    int n = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo &fd :
         fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget() == target)
            ++n;
    return n;
}

// Opening a statement without result runs it and raises; the statement must
// not outlive that, or the connection cannot close and holds the file.
TEST(QueryWithoutResult, LeavesNoStatementToHoldTheFileOpen) {
    const auto db = makeSqlite();
    db->exec(QStringLiteral("CREATE TABLE t (n INTEGER)"));
    const QString file = db->aliases().path(QStringLiteral("test.db"));
    const int setup = handlesOn(file); // the fixture's own connection
    Query q;
    q.setDatabaseName(QStringLiteral("db"));
    for (const char *sql : {"UPDATE t SET n = 1", "CREATE TABLE u (n INTEGER)"}) {
        q.setSqlText(QString::fromLatin1(sql));
        EXPECT_EQ(errorOf([&] { q.open(); }), QString::fromLatin1(kNoCursorMessage));
    }
    EXPECT_GT(handlesOn(file), setup);
    Session::defaultSession().findDatabase(QStringLiteral("db"))->setConnected(false);
    EXPECT_EQ(handlesOn(file), setup);
}

} // namespace
} // namespace velmoor::da::test
