#include "odbc_test.h"

#include "velmoor/dataaccess/data_set.h"
#include "velmoor/dataaccess/database.h"
#include "velmoor/dataaccess/long_call.h"
#include "velmoor/dataaccess/query.h"
#include "velmoor/dataaccess/session.h"
#include "velmoor/dataaccess/table.h"

#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace velmoor::da::test {
namespace {

class OdbcData : public OdbcBoth {};

// Each column's field type as the driver describes the column.
TEST_P(OdbcData, FieldTypesFromTheDriversDescription) {
    db_->exec(QStringLiteral(
                  "CREATE TABLE kinds (i INTEGER PRIMARY KEY, s SMALLINT, b BIGINT, v VARCHAR(20), "
                  "c CHAR(4), m %1, d DATE, dt TIMESTAMP, r DOUBLE PRECISION, n NUMERIC(8,2))")
                  .arg(db_->memoType()));
    db_->exec(QStringLiteral("INSERT INTO kinds VALUES (1, 2, 3, 'v', 'c', 'm', '2024-02-29', "
                             "'2024-02-29 10:11:12', 1.5, 12.25)"));
    Table t;
    t.setDatabaseName(QStringLiteral("odbcdb"));
    t.setTableName(QStringLiteral("kinds"));
    t.open();
    // SQLite's driver describes CHAR(n) as VARCHAR and NUMERIC as DOUBLE
    // (SQLite keeps them so); the field type follows the description.
    const std::vector<std::pair<const char *, FieldType>> expected = {
        {"i", ftInteger},
        {"s", ftSmallint},
        {"b", ftLargeint},
        {"v", ftString},
        {"c", isPostgres() ? ftFixedChar : ftString},
        {"m", ftMemo},
        {"d", ftDate},
        {"dt", ftDateTime},
        {"r", ftFloat},
        {"n", isPostgres() ? ftBCD : ftFloat},
    };
    ASSERT_EQ(t.fieldCount(), int(expected.size()));
    for (const auto &[name, type] : expected)
        EXPECT_EQ(t.fieldByName(QLatin1String(name)).dataType(), type) << name;
    EXPECT_EQ(t.fieldByName(QStringLiteral("v")).size(), 20);
    EXPECT_EQ(t.fieldText(1), QStringLiteral("2"));
    EXPECT_EQ(t.fieldText(6), QStringLiteral("2024-02-29"));
    EXPECT_EQ(t.fieldValue(2).toLongLong(), 3);
}

// Forwards, to the last record, filtered and by locate; a restart after
// the idle release goes on where the reading stopped.
TEST_P(OdbcData, BrowseOpenNextLastFilterLocate) {
    makeNumbers(3000);
    Table t;
    t.setDatabaseName(QStringLiteral("odbcdb"));
    t.setTableName(QStringLiteral("numbers"));
    t.open();
    EXPECT_EQ(t.fieldText(0), QStringLiteral("1"));
    // The count comes from a connection of its own, in the background (a
    // count that failed there would never be known without asking).
    t.requestRecordCount();
    EXPECT_TRUE(QTest::qWaitFor([&] { return t.knownRecordCount() >= 0; }, 10000));
    EXPECT_EQ(t.knownRecordCount(), 3000);
    t.next();
    t.next();
    EXPECT_EQ(t.fieldText(1), QStringLiteral("row 3"));
    EXPECT_TRUE(t.canModify());
    t.last();
    EXPECT_EQ(t.recNo(), 3000);
    EXPECT_EQ(t.fieldText(0), QStringLiteral("3000"));
    t.moveTo(1499);
    EXPECT_EQ(t.fieldText(0), QStringLiteral("1500"));
    t.prior();
    EXPECT_EQ(t.fieldText(0), QStringLiteral("1499"));

    EXPECT_TRUE(t.locate(QStringLiteral("t"), QStringLiteral("row 2999"), {}));
    EXPECT_EQ(t.recNo(), 2999);
    EXPECT_FALSE(t.locate(QStringLiteral("t"), QStringLiteral("row 0"), {}));

    t.setFilter(QStringLiteral("n > 2990 OR n = 7"));
    t.setFiltered(true);
    EXPECT_EQ(t.recordCount(), 11);
    EXPECT_EQ(t.fieldText(0), QStringLiteral("7"));
    t.last();
    EXPECT_EQ(t.fieldText(0), QStringLiteral("3000"));
}

// A key of two columns: every record once, across the links a keyed read
// is made of (whichever column the driver names first, the order is the
// key's, so a link that sought wrongly repeats or loses records).
TEST_P(OdbcData, CompositeKeyWalksEveryRecordOnce) {
    makeNumbers(900);
    db_->exec(QStringLiteral("CREATE TABLE pairs (a INTEGER, b INTEGER, PRIMARY KEY (b, a))"));
    db_->exec(QStringLiteral("INSERT INTO pairs SELECT n % 30, n / 30 FROM numbers"));
    Table t;
    t.setDatabaseName(QStringLiteral("odbcdb"));
    t.setTableName(QStringLiteral("pairs"));
    t.open();
    int rows = 0;
    QSet<int> seen;
    for (t.first(); !t.eof(); t.next(), ++rows)
        seen.insert(t.fieldValue(1).toInt() * 30 + t.fieldValue(0).toInt());
    EXPECT_EQ(rows, 900);
    EXPECT_EQ(seen.size(), 900);
}

// Nothing is held once the data set is idle: another connection writes,
// and reading on resumes after the last record read.
TEST_P(OdbcData, IdleReleaseLetsOthersWrite) {
    makeNumbers(2000);
    Table t;
    t.setDatabaseName(QStringLiteral("odbcdb"));
    t.setTableName(QStringLiteral("numbers"));
    t.open();
    QSignalSpy released(&t, &DataSet::released);
    ASSERT_TRUE(released.wait(10000));
    EXPECT_EQ(db_->tryExec(QStringLiteral("UPDATE numbers SET t = 'changed' WHERE n = 1500")),
              QString());
    t.moveTo(1499);
    EXPECT_EQ(t.fieldText(1), QStringLiteral("changed"));
    t.next();
    EXPECT_EQ(t.fieldText(0), QStringLiteral("1501"));
}

TEST_P(OdbcData, QueryWithParameters) {
    makeBooks();
    Query q;
    q.setDatabaseName(QStringLiteral("odbcdb"));
    q.setSqlText(QStringLiteral("SELECT title, year FROM books WHERE author = :who AND "
                                "year >= :since AND title <> ':not a param' ORDER BY year"));
    ASSERT_EQ(q.params().count(), 2);
    q.paramByName(QStringLiteral("WHO")).setAsString(QStringLiteral("Smith"));
    q.paramByName(QStringLiteral("since")).setValue(2000, ftInteger);
    q.open();
    EXPECT_EQ(q.fieldText(0), QStringLiteral("Zed"));
    EXPECT_EQ(q.recordCount(), 1);
    q.close();
    q.paramByName(QStringLiteral("since")).setValue(1990, ftInteger);
    q.open();
    EXPECT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.fieldText(0), QStringLiteral("Smith Papers"));
    // A statement without a result runs and says so.
    Query update;
    update.setDatabaseName(QStringLiteral("odbcdb"));
    update.setSqlText(QStringLiteral("UPDATE books SET year = :y WHERE title = :t"));
    update.paramByName(QStringLiteral("y")).setValue(1998, ftInteger);
    update.paramByName(QStringLiteral("t")).setAsString(QStringLiteral("Smyth"));
    update.execSql();
    EXPECT_EQ(update.rowsAffected(), 1);
}

// A statement that changes data runs once through ODBC too, whatever its
// count and its readers need.
TEST_P(OdbcData, AStatementThatChangesDataRunsOnce) {
    if (!isPostgres())
        GTEST_SKIP() << "the SQLite ODBC driver gives UPDATE ... RETURNING no result set";
    makeNumbers(300);
    Query q;
    q.setDatabaseName(QStringLiteral("odbcdb"));
    q.setSqlText(QStringLiteral("UPDATE numbers SET t = t || '+' RETURNING n, t"));
    q.open();
    EXPECT_EQ(q.recordCount(), 300);
    q.moveTo(299);
    EXPECT_TRUE(q.fieldText(1).endsWith(u'+'));
    QSignalSpy released(&q, &DataSet::released);
    q.first();
    EXPECT_TRUE(released.wait(10000) || !q.database());
    q.close();
    Query check;
    check.setDatabaseName(QStringLiteral("db"));
    check.setSqlText(QStringLiteral("SELECT COUNT(*) FROM numbers WHERE t LIKE '%++'"));
    check.open();
    EXPECT_EQ(check.fieldText(0), QStringLiteral("0"));
    check.close();
    check.setSqlText(QStringLiteral("SELECT COUNT(*) FROM numbers WHERE t LIKE '%+'"));
    check.open();
    EXPECT_EQ(check.fieldText(0), QStringLiteral("300"));
}

// An edit goes to the database and comes back as stored; a table without
// a primary key is read-only.
TEST_P(OdbcData, EditReadBackAndReadOnlyWithoutKey) {
    makeBooks();
    db_->exec(QStringLiteral("CREATE TABLE loose (a INTEGER, b VARCHAR(10))"));
    db_->exec(QStringLiteral("INSERT INTO loose VALUES (1, 'x')"));
    Table t;
    t.setDatabaseName(QStringLiteral("odbcdb"));
    t.setTableName(QStringLiteral("books"));
    t.open();
    ASSERT_TRUE(t.canModify());
    const int title = t.fieldByName(QStringLiteral("title")).index();
    t.setFieldValue(2, title, QStringLiteral("Ötztal ✓"));
    t.moveTo(2);
    EXPECT_EQ(t.fieldText(title), QStringLiteral("Ötztal ✓"));
    // The key changes too: the record is read back under its new key.
    t.setFieldValue(2, 0, 42);
    EXPECT_EQ(t.fieldText(0), QStringLiteral("42"));
    EXPECT_EQ(t.fieldText(title), QStringLiteral("Ötztal ✓"));

    Query check;
    check.setDatabaseName(QStringLiteral("db"));
    check.setSqlText(QStringLiteral("SELECT title FROM books WHERE id = 42"));
    check.open();
    EXPECT_EQ(check.fieldText(0), QStringLiteral("Ötztal ✓"));

    // Another user changed the record in between: refused, nothing written.
    db_->exec(QStringLiteral("UPDATE books SET id = 77 WHERE id = 4"));
    EXPECT_TRUE(errorOf([&] {
                    t.setFieldValue(3, title, QStringLiteral("lost"));
                }).contains(QStringLiteral("changed by another user")));

    Table loose;
    loose.setDatabaseName(QStringLiteral("odbcdb"));
    loose.setTableName(QStringLiteral("loose"));
    loose.open();
    EXPECT_EQ(errorOf([&] { loose.setFieldValue(0, 1, QStringLiteral("y")); }),
              QStringLiteral("Cannot modify a read-only dataset"));
}

// The export's walk: every record once, text as UTF-8 (beyond the BMP
// too), NULL as nothing, long values whole.
TEST_P(OdbcData, ExportWalkWithFieldUtf8) {
    db_->exec(QStringLiteral("CREATE TABLE texts (id INTEGER PRIMARY KEY, body %1)")
                  .arg(db_->memoType()));
    const QString long5000 = QString(5000, u'ä') + QStringLiteral("end");
    db_->exec(QStringLiteral("INSERT INTO texts VALUES (1, 'Grüße 😀'), (2, NULL), (3, '%1'), "
                             "(4, '')")
                  .arg(long5000));
    makeNumbers(1000);
    Table t;
    t.setDatabaseName(QStringLiteral("odbcdb"));
    t.setTableName(QStringLiteral("texts"));
    t.open();
    QByteArray buffer;
    QList<QByteArray> seen;
    t.disableControls();
    for (t.first(); !t.eof(); t.next())
        seen << t.fieldUtf8(1, buffer).toByteArray();
    t.enableControls();
    EXPECT_EQ(seen, (QList<QByteArray>{QStringLiteral("Grüße 😀").toUtf8(), QByteArray(),
                                       long5000.toUtf8(), QByteArray()}));

    Table numbers;
    numbers.setDatabaseName(QStringLiteral("odbcdb"));
    numbers.setTableName(QStringLiteral("numbers"));
    numbers.open();
    qint64 sum = 0;
    int rows = 0;
    numbers.disableControls();
    for (numbers.first(); !numbers.eof(); numbers.next()) {
        sum += numbers.fieldUtf8(0, buffer).toByteArray().toLongLong();
        ++rows;
    }
    numbers.enableControls();
    EXPECT_EQ(rows, 1000);
    EXPECT_EQ(sum, 1000 * 1001 / 2);
}

// Records come from the driver in blocks, a value longer than its buffer
// by a call of its own: jumps and steps that end inside a block, on its
// edge or on a long value read each record as it is, and nothing twice.
TEST_P(OdbcData, JumpsAndStepsAcrossBlocksAndLongValues) {
    makeNumbers(1500);
    // Every 97th value is longer than a column buffer holds, every 5th NULL.
    const QString text = QStringLiteral(
        "SELECT n, CASE WHEN n % 5 = 0 THEN NULL WHEN n % 97 = 0 THEN %1 ELSE t END AS v "
        "FROM numbers ORDER BY n");
    const QString repeat = isPostgres() ? QStringLiteral("repeat('é', 300) || n")
                                        : QStringLiteral("printf('%.300c', 'x') || n");
    const auto expected = [&](int n) {
        if (n % 5 == 0)
            return QString();
        if (n % 97 == 0)
            return QString(300, isPostgres() ? u'é' : u'x') + QString::number(n);
        return QStringLiteral("row %1").arg(n);
    };
    Query q;
    q.setDatabaseName(QStringLiteral("odbcdb"));
    q.setSqlText(text.arg(repeat));
    q.open();
    // {row jumped to (0-based), steps read from there}
    const auto walk = [&](const std::vector<std::pair<int, int>> &patterns) {
        for (const auto &[row, steps] : patterns) {
            q.moveTo(row);
            for (int i = 0; i < steps && !q.eof(); ++i, q.next()) {
                const int n = row + i + 1;
                ASSERT_EQ(q.fieldText(0), QString::number(n)) << "from " << row << " step " << i;
                ASSERT_EQ(q.fieldText(1), expected(n)) << "row " << n;
            }
        }
    };
    walk({{0, 40}, {31, 3}, {95, 4}, {600, 200}, {40, 3}});
    // Let go while idle: the new statement steps over the records read
    // before (more than a block) without taking their values.
    QSignalSpy released(&q, &DataSet::released);
    ASSERT_TRUE(released.wait(10000));
    walk({{1163, 3}, {1198, 5}, {1495, 10}});
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.recNo(), 1500);
}

// A number or a time wider than its column's buffer comes whole, in every
// record of a block.
TEST_P(OdbcData, WideNumbersAndTimesComeWhole) {
    const QString sql =
        isPostgres()
            ? QStringLiteral("SELECT CAST('-1234567890123456789012345678901234567890.125' AS "
                             "NUMERIC) AS n, CAST(12.5 AS NUMERIC(4,1)) AS s, "
                             "CAST('2024-02-29 10:11:12.123456' AS TIMESTAMP) AS t, "
                             "CAST(1e300 AS DOUBLE PRECISION) AS d FROM generate_series(1, 3)")
            : QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x "
                             "+ 1 FROM c WHERE x < 3) SELECT CAST(-1.25e300 AS "
                             "REAL) AS n, 12.5 AS s, '2024-02-29 10:11:12.123' AS "
                             "t, 1e-300 AS d FROM c");
    const auto texts = [&](const QString &alias) {
        Query q;
        q.setDatabaseName(alias);
        q.setSqlText(sql);
        q.open();
        QStringList all;
        for (q.first(); !q.eof(); q.next())
            for (int i = 0; i < q.fieldCount(); ++i)
                all << q.fieldText(i);
        return all;
    };
    const QStringList odbc = texts(QStringLiteral("odbcdb"));
    ASSERT_EQ(odbc.size(), 12);
    if (isPostgres()) {
        EXPECT_EQ(odbc.first(), QStringLiteral("-1234567890123456789012345678901234567890.125"));
    }
    EXPECT_EQ(odbc.mid(0, 4), odbc.mid(8, 4)) << "every record alike";
    EXPECT_FALSE(odbc.contains(QString())) << odbc.join(u'|').toStdString();
}

// A long call watches ODBC statements as it does the native drivers':
// the pump runs while the driver works (executing, or stepping far into a
// result), Stop reaches the driver as its cancel, and the connection takes
// the next statement at once.
TEST_P(OdbcData, StopEndsAStatementAndAJumpFarIntoTheResult) {
    const QString endless =
        isPostgres() ? QStringLiteral("SELECT pg_sleep(600)")
                     : QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                                      "FROM c) SELECT count(*) FROM c");
    // Its rows come one by one from SQLite's driver, the ninety millionth
    // far away; psqlODBC reads a whole result at execute, so there the
    // statement is the wait.
    const QString huge = QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                                        "FROM c WHERE x < 100000000) SELECT x FROM c");
    const QString cancelled = isPostgres()
                                  ? QStringLiteral("canceling statement due to user request")
                                  : QStringLiteral("interrupted");
    Query q;
    q.setDatabaseName(QStringLiteral("odbcdb"));
    const auto stopped = [&](const std::function<void()> &work) {
        int pumps = 0;
        const QString message = errorOf([&] {
            LongCall call([&](LongCall &c) {
                if (++pumps == 3)
                    c.cancel();
            });
            work();
        });
        EXPECT_GE(pumps, 3) << "the pump ran while the driver worked";
        return message;
    };

    q.setSqlText(endless);
    const QString statement = stopped([&] { q.open(); });
    EXPECT_TRUE(statement.contains(cancelled)) << statement.toStdString();
    EXPECT_FALSE(q.active());

    if (!isPostgres()) {
        q.setSqlText(huge);
        q.open();
        // Stopped inside a fetch, or before the next one the jump needed.
        const QString jump = stopped([&] { q.moveTo(90000000); });
        EXPECT_TRUE(jump.contains(cancelled) || jump == QStringLiteral("The statement was stopped"))
            << jump.toStdString();
        q.close();
    }

    q.setSqlText(QStringLiteral("SELECT 41 + 1"));
    q.open();
    EXPECT_EQ(q.fieldText(0), QStringLiteral("42"));
}

VELMOOR_BOTH_DATABASES(OdbcData);

} // namespace
} // namespace velmoor::da::test
