// Long statements watched and stopped: the pump runs while the database
// works, Stop ends the statement with the database's own message, and the
// connection takes the next statement at once.

#include "both_databases.h"
#include "core/column_types.h"
#include "core/database_state.h"
#include "postgres/postgres_native.h"

#include "velmoor/dataaccess/database.h"
#include "velmoor/dataaccess/long_call.h"
#include "velmoor/dataaccess/query.h"
#include "velmoor/dataaccess/session.h"
#include "velmoor/dataaccess/table.h"

#include <QSignalSpy>

#include <functional>

namespace velmoor::da::test {
namespace {

class LongCalls : public BothDatabases {
protected:
    // Runs work in a long call whose pump runs probe and then cancels once
    // it has run `pumps` times; ran_ counts the pump's runs.
    void runStopped(const std::function<void()> &work, int pumps = 3,
                    const std::function<void()> &probe = {}) {
        int &ran = ran_ = 0;
        LongCall call([&](LongCall &c) {
            EXPECT_TRUE(LongCall::pumping());
            if (probe)
                probe();
            if (++ran >= pumps)
                c.cancel();
        });
        work();
    }
    int ran_ = 0;

    // A statement that runs far longer than any test.
    QString endless() const {
        return isPostgres() ? QStringLiteral("SELECT pg_sleep(600)")
                            : QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x "
                                             "+ 1 FROM c) SELECT count(*) FROM c");
    }
    QString cancelledMessage() const {
        return isPostgres() ? QStringLiteral("canceling statement due to user request")
                            : QStringLiteral("interrupted");
    }
};

TEST_P(LongCalls, StopEndsTheStatementAndTheConnectionGoesOn) {
    makeNumbers(1000);
    // A table shown beside the query, on the same connection, with most of
    // its records not read yet.
    Table shown;
    shown.setDatabaseName(QStringLiteral("db"));
    shown.setTableName(QStringLiteral("numbers"));
    shown.open();
    QSignalSpy changes(&shown, &DataSet::dataChange);
    QStringList seenWhileBusy;

    Query q;
    q.setDatabaseName(QStringLiteral("db"));
    q.setSqlText(endless());
    const QString message = errorOf([&] {
        runStopped([&] { q.open(); }, 3,
                   [&] {
                       // The busy connection is not used for the view: nothing read.
                       seenWhileBusy << shown.textAt(0, 0) << shown.textAt(900, 0);
                   });
    });
    EXPECT_TRUE(message.contains(cancelledMessage())) << message.toStdString();
    EXPECT_GE(ran_, 3); // PostgreSQL pumps on until the server answers the cancel
    EXPECT_FALSE(q.active());
    EXPECT_EQ(seenWhileBusy.mid(0, 2), (QStringList{QStringLiteral("1"), QString()}));

    // The view is told to read again once the call is over, and can.
    EXPECT_TRUE(changes.contains(QVariantList{QVariant::fromValue(DataChange::RowsReadable)}));
    EXPECT_EQ(shown.textAt(900, 0), QStringLiteral("901"));
    // The same connection answers the next statement at once.
    q.setSqlText(QStringLiteral("SELECT count(*) FROM numbers"));
    q.open();
    EXPECT_EQ(q.fieldText(0), QStringLiteral("1000"));
}

TEST_P(LongCalls, StopEndsAWriteThatWaitsForAnotherConnectionsLock) {
    makeNumbers(10);
    db_->execOther(isPostgres() ? QStringLiteral("BEGIN; LOCK TABLE numbers IN ACCESS "
                                                 "EXCLUSIVE MODE")
                                : QStringLiteral("BEGIN EXCLUSIVE"));
    const QString message = errorOf([&] {
        runStopped([&] {
            Query remove;
            remove.setDatabaseName(QStringLiteral("db"));
            remove.setSqlText(QStringLiteral("DELETE FROM numbers"));
            remove.execSql();
        });
    });
    EXPECT_TRUE(
        message.contains(isPostgres() ? cancelledMessage() : QStringLiteral("database is locked")))
        << message.toStdString();
    db_->execOther(QStringLiteral("ROLLBACK"));
    // Nothing was deleted, and the connection works.
    Query q;
    q.setDatabaseName(QStringLiteral("db"));
    q.setSqlText(QStringLiteral("SELECT count(*) FROM numbers"));
    q.open();
    EXPECT_EQ(q.fieldText(0), QStringLiteral("10"));
}

// A record's change, insert and delete wait for another session that holds
// the record (on SQLite the whole file); Stop ends each wait, nothing is
// written, and the same write succeeds once the other session lets go.
TEST_P(LongCalls, StopEndsARecordsPostThatWaitsForAnotherSessionsLock) {
    makeNumbers(3);
    const std::vector<std::pair<const char *, std::function<void(Query &)>>> posts = {
        {"change", [](Query &q) { q.setFieldValue(0, 1, QStringLiteral("changed")); }},
        {"insert",
         [](Query &q) {
             q.appendRecord({10, QStringLiteral("added")});
         }},
        {"delete", [](Query &q) { q.deleteRecord(); }},
    };
    const auto contents = [] {
        Query read;
        read.setDatabaseName(QStringLiteral("db"));
        read.setSqlText(QStringLiteral("SELECT n, t FROM numbers ORDER BY n"));
        read.open();
        QStringList rows;
        for (; !read.eof(); read.next())
            rows << read.fieldText(0) + u' ' + read.fieldText(1);
        return rows;
    };
    for (const auto &[name, post] : posts) {
        SCOPED_TRACE(name);
        Query q;
        q.setDatabaseName(QStringLiteral("db"));
        q.setRequestLive(true);
        q.setSqlText(QStringLiteral("SELECT n, t FROM numbers WHERE n = 1"));
        q.open();
        ASSERT_TRUE(q.canModify());
        const QStringList before = contents();
        // PostgreSQL: the rows held, and the key the insert takes.
        db_->execOther(
            isPostgres()
                ? QStringLiteral("BEGIN; SELECT * FROM numbers FOR UPDATE; "
                                 "INSERT INTO numbers VALUES (10, 'other') ON CONFLICT DO NOTHING")
                : QStringLiteral("BEGIN IMMEDIATE"));
        const QString message = errorOf([&] { runStopped([&] { post(q); }); });
        EXPECT_TRUE(message.contains(isPostgres() ? cancelledMessage()
                                                  : QStringLiteral("database is locked")))
            << message.toStdString();
        db_->execOther(QStringLiteral("ROLLBACK"));
        EXPECT_EQ(contents(), before);
        post(q);
        EXPECT_NE(contents(), before);
    }
}

TEST_P(LongCalls, StopEndsTheWaitForACountAndALocate) {
    makeNumbers(1000000);
    Table t;
    t.setDatabaseName(QStringLiteral("db"));
    t.setTableName(QStringLiteral("numbers"));
    t.open();
    EXPECT_EQ(errorOf([&] { runStopped([&] { t.recordCount(); }, 1); }),
              QStringLiteral("The count was stopped"));
    if (!isPostgres()) {
        // A locate of a value that is nowhere walks the whole table.
        const QString message =
            errorOf([&] { runStopped([&] { t.locate("t", "nowhere", {}); }, 2); });
        EXPECT_EQ(message, cancelledMessage());
    }
    // The data set is still open and reads on.
    t.moveTo(100);
    EXPECT_EQ(t.fieldText(0), QStringLiteral("101"));
}

// Opening a table looks up its serial columns, which reads each default
// with the table opened: that waits for another session's lock like any
// statement, and Stop ends it. (SQLite's lookups wait in its busy handler,
// tested with the statements above.)
TEST_P(LongCalls, StopEndsACatalogLookupThatWaitsForAnotherConnectionsLock) {
    if (!isPostgres())
        GTEST_SKIP() << "PostgreSQL's catalog lookups only";
    makeBooks();
    Database &db = Session::defaultSession().openDatabase(QStringLiteral("db"));
    const QStringList oid =
        detail::lookupColumn(db, QStringLiteral("SELECT CAST(to_regclass('books') AS oid)"), {});
    ASSERT_EQ(oid.size(), 1);
    std::vector<detail::ColumnType> columns{{ftInteger, 0, oid.front().toUInt(), 1}};
    db_->execOther(QStringLiteral("BEGIN; LOCK TABLE books IN ACCESS EXCLUSIVE MODE"));
    const QString message =
        errorOf([&] { runStopped([&] { detail::markSerialColumns(db, columns); }); });
    EXPECT_TRUE(message.contains(cancelledMessage())) << message.toStdString();
    EXPECT_EQ(columns[0].type, ftInteger);
    db_->execOther(QStringLiteral("ROLLBACK"));
    // The connection takes the same lookup at once.
    detail::markSerialColumns(db, columns);
    EXPECT_EQ(columns[0].type, ftAutoInc);
}

TEST(LongCall, NestedCallsCancelThroughTheOuterOneAndItsAfterwardsRunAtItsEnd) {
    QStringList ran;
    {
        LongCall outer([&](LongCall &) { ran << QStringLiteral("pump"); });
        EXPECT_EQ(LongCall::current(), &outer);
        {
            LongCall inner([](LongCall &) { ADD_FAILURE() << "the inner pump ran"; });
            EXPECT_EQ(LongCall::current(), &outer);
            inner.afterwards([&] { ran << QStringLiteral("inner's"); });
            inner.cancel();
        }
        EXPECT_EQ(LongCall::current(), &outer);
        EXPECT_TRUE(outer.cancelled());
        EXPECT_FALSE(LongCall::pumping());
        // A look right at the start does not run the pump: a call shorter
        // than kPumpEveryMs never pumps.
        outer.pump();
        EXPECT_TRUE(ran.isEmpty());
    }
    EXPECT_EQ(LongCall::current(), nullptr);
    EXPECT_EQ(ran, QStringList{QStringLiteral("inner's")});
}

VELMOOR_BOTH_DATABASES(LongCalls);

} // namespace
} // namespace velmoor::da::test
