// A statement the user ran is executed exactly once, whatever its readers
// need afterwards (the count, a scroll far down, an idle release, an
// export's walk); a result read again never shows a record twice or misses
// one without saying so; a filter cannot carry a second statement.

#include "both_databases.h"

#include "velmoor/dataaccess/query.h"
#include "velmoor/dataaccess/table.h"

#include <QSignalSpy>

#include <vector>

namespace velmoor::da::test {
namespace {

class RunOnce : public BothDatabases {
protected:
    QString valueOf(const QString &sql) {
        Query read;
        read.setDatabaseName(QStringLiteral("db"));
        read.setSqlText(sql);
        read.open();
        return read.fieldText(0);
    }
    static bool waitForRelease(DataSet &set) {
        QSignalSpy released(&set, &DataSet::released);
        return released.wait(10000);
    }
};

// Records changed exactly once by a statement that appends a '+'.
constexpr const char *kOnePlus =
    "SELECT COUNT(*) FROM numbers WHERE t LIKE '%+' AND t NOT LIKE '%++'";

struct OnceCase {
    const char *name;
    bool postgresOnly;
    const char *statement;
    const char *check;    // a query whose one value shows how often it ran
    const char *expected; // ... after it ran once
};

TEST_P(RunOnce, AStatementThatChangesDataRunsOnceWhateverItsReadersNeed) {
    const OnceCase cases[] = {
        {"update returning", false, "UPDATE numbers SET t = t || '+' RETURNING n, t", kOnePlus,
         "300"},
        {"insert returning", false,
         "INSERT INTO numbers (n, t) SELECT n + 1000, 'new' FROM numbers RETURNING n, t",
         "SELECT COUNT(*) FROM numbers", "600"},
        {"delete returning", false, "DELETE FROM numbers WHERE n > 100 RETURNING n",
         "SELECT COUNT(*) FROM numbers", "100"},
        {"data-changing WITH", true,
         "WITH u AS (UPDATE numbers SET t = t || '+' RETURNING n, t) SELECT * FROM u", kOnePlus,
         "300"},
        {"sequence", true, "SELECT nextval('s') AS v, n FROM numbers", "SELECT last_value FROM s",
         "300"},
    };
    for (const OnceCase &c : cases) {
        if (c.postgresOnly && !isPostgres())
            continue;
        SCOPED_TRACE(c.name);
        db_->exec(QStringLiteral("DROP TABLE IF EXISTS numbers"));
        makeNumbers(300);
        if (isPostgres())
            db_->exec(QStringLiteral("DROP SEQUENCE IF EXISTS s; CREATE SEQUENCE s"));
        Query q;
        q.setDatabaseName(QStringLiteral("db"));
        q.setSqlText(QString::fromUtf8(c.statement));
        q.open();
        const int records = q.recordCount();
        EXPECT_EQ(records, QString::fromUtf8(c.name) == "delete returning" ? 200 : 300);
        // Far past the first screenful, back, and on after a release.
        q.moveTo(records - 1);
        EXPECT_EQ(q.recNo(), records);
        EXPECT_FALSE(q.fieldText(0).isEmpty());
        q.first();
        q.requestRecordCount();
        ASSERT_TRUE(waitForRelease(q) || !q.database()) << "nothing of it holds the database";
        std::vector<int> seen;
        for (q.first(); !q.eof(); q.next())
            seen.push_back(q.fieldText(0).toInt());
        EXPECT_EQ(int(seen.size()), records);
        q.prepareWalk();
        EXPECT_EQ(q.recNo(), 1);
        q.close();
        EXPECT_EQ(valueOf(QString::fromUtf8(c.check)), QString::fromUtf8(c.expected));
    }
}

TEST_P(RunOnce, TheCountOfAStatementRunOnceComesWhenTheWindowGoesIdle) {
    makeNumbers(1000);
    Query q;
    q.setDatabaseName(QStringLiteral("db"));
    q.setSqlText(QStringLiteral("UPDATE numbers SET t = t || '+' RETURNING n"));
    q.open();
    bool told = false;
    QObject::connect(&q, &DataSet::dataChange,
                     [&](DataChange c) { told = told || c == DataChange::CountKnown; });
    q.requestRecordCount();
    EXPECT_EQ(q.knownRecordCount(), -1) << "not by running the statement again";
    ASSERT_TRUE(waitForRelease(q));
    EXPECT_EQ(q.knownRecordCount(), 1000);
    EXPECT_TRUE(told);
    EXPECT_EQ(valueOf(QString::fromUtf8(kOnePlus)), QStringLiteral("1000"));
}

TEST_P(RunOnce, AResultReadAgainInAnotherOrderSaysSoRatherThanRepeatARecord) {
    makeNumbers(2000);
    Query q;
    q.setDatabaseName(QStringLiteral("db"));
    // A plain query that may run again, but meets its records in another
    // order each time.
    q.setSqlText(QStringLiteral("SELECT n FROM numbers ORDER BY random()"));
    q.open();
    q.moveTo(10);
    const QString tenth = q.fieldText(0);
    ASSERT_TRUE(waitForRelease(q));
    const QString message = errorOf([&] {
        for (int row = 11; row < 2000; ++row)
            q.moveTo(row);
    });
    EXPECT_TRUE(message.startsWith(QStringLiteral("The result changed"))) << message.toStdString();
    q.moveTo(10);
    EXPECT_EQ(q.fieldText(0), tenth) << "what was read stays";
}

TEST_P(RunOnce, AWalkAfterAReleaseHoldsEveryRecordExactlyOnce) {
    const int n = 300000;
    makeNumbers(n);
    Query q;
    q.setDatabaseName(QStringLiteral("db"));
    q.setSqlText(QStringLiteral("SELECT n, t FROM numbers")); // no ORDER BY
    q.open();
    q.requestRecordCount();
    q.moveTo(100);
    ASSERT_TRUE(waitForRelease(q));
    // The grid reads on after the release...
    for (int row = 101; row < 5000; ++row)
        q.moveTo(row);
    ASSERT_TRUE(waitForRelease(q));
    // ... and an export walks the whole result.
    q.prepareWalk();
    q.disableControls();
    std::vector<char> seen(size_t(n) + 1, 0);
    int records = 0;
    for (q.first(); !q.eof(); q.next()) {
        const int id = q.fieldText(0).toInt();
        ASSERT_TRUE(id >= 1 && id <= n) << id;
        ASSERT_EQ(seen[size_t(id)]++, 0) << "id " << id << " twice";
        ++records;
    }
    q.enableControls();
    EXPECT_EQ(records, n);
}

TEST_P(RunOnce, AFilterCannotCarryASecondStatement) {
    makeNumbers(10);
    db_->exec(QStringLiteral("CREATE TABLE victim (x INTEGER)"));
    Table t;
    t.setDatabaseName(QStringLiteral("db"));
    t.setTableName(QStringLiteral("numbers"));
    t.open();
    for (const char *filter :
         {"true); DROP TABLE victim; --", "1 = 1; DROP TABLE victim", "n > 0) OR (1 = 1"}) {
        t.setFilter(QString::fromUtf8(filter));
        const QString message = errorOf([&] { t.setFiltered(true); });
        EXPECT_TRUE(message.startsWith(QStringLiteral("The filter must be one condition")))
            << message.toStdString();
        EXPECT_FALSE(t.filtered());
        t.requestRecordCount();
        EXPECT_EQ(t.recordCount(), 10);
    }
    EXPECT_EQ(valueOf(QStringLiteral("SELECT COUNT(*) FROM victim")), QStringLiteral("0"));
    t.setFilter(QStringLiteral("n > 5 AND t LIKE 'row%'"));
    t.setFiltered(true);
    EXPECT_EQ(t.recordCount(), 5);
}

VELMOOR_BOTH_DATABASES(RunOnce);

} // namespace
} // namespace velmoor::da::test
