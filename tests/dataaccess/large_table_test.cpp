// Large tables as a user meets them: others write the database while a
// table is shown, any record is one seek away, the count comes later.

#include "both_databases.h"

#include "velmoor/dataaccess/bookmark.h"
#include "velmoor/dataaccess/table.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>

namespace velmoor::da::test {
namespace {

class LargeTables : public BothDatabases {
protected:
    void open(Table &t, const QString &name) {
        t.setDatabaseName(QStringLiteral("db"));
        t.setTableName(name);
        t.open();
    }
    // Waits (on the event loop, bounded) for the data set to let go.
    static bool waitForRelease(Table &t) {
        QSignalSpy released(&t, &DataSet::released);
        return released.wait(10000);
    }
    QString writeFromAnotherConnection() {
        // PostgreSQL: a schema change needs every reader of the table gone.
        return db_->tryExec(isPostgres()
                                ? QStringLiteral("BEGIN; LOCK TABLE numbers IN ACCESS EXCLUSIVE "
                                                 "MODE NOWAIT; INSERT INTO numbers VALUES "
                                                 "(-1, 'other'); COMMIT")
                                : QStringLiteral("INSERT INTO numbers VALUES (-1, 'other')"));
    }
};

TEST_P(LargeTables, AnotherConnectionWritesOnceTheShownTableIsIdle) {
    makeNumbers(1000000);
    Table t;
    open(t, QStringLiteral("numbers"));
    t.moveTo(300); // a statement stands in the middle of the table
    ASSERT_EQ(t.fieldText(0), QStringLiteral("301"));
    // While SQLite reads, a writer that does not wait is refused: this test
    // can fail. (PostgreSQL mostly has its LIMITed link sent whole already.)
    if (!isPostgres()) {
        EXPECT_FALSE(writeFromAnotherConnection().isEmpty());
    }
    ASSERT_TRUE(waitForRelease(t));
    EXPECT_EQ(writeFromAnotherConnection(), QString());
    // Reading on resumes after the last record by key: nothing lost or shown twice.
    for (int row = 300; row < 1500; ++row) {
        t.moveTo(row);
        ASSERT_EQ(t.fieldText(0), QString::number(row + 1));
    }
}

TEST_P(LargeTables, LastRecordAndBookmarkAreOneSeekAway) {
    makeNumbers(200000);
    Table t;
    open(t, QStringLiteral("numbers"));
    t.last();
    EXPECT_EQ(t.fieldText(0), QStringLiteral("200000"));
    EXPECT_EQ(t.recNo(), 200000);
    t.moveTo(150000);
    Bookmark mark = t.bookmark();
    t.first();
    t.gotoBookmark(mark);
    EXPECT_EQ(t.fieldText(0), QStringLiteral("150001"));
    // Records before it deleted elsewhere: after a refresh the bookmark
    // still finds its record, now at another number.
    ASSERT_TRUE(waitForRelease(t));
    db_->exec(QStringLiteral("DELETE FROM numbers WHERE n <= 1000"));
    t.refresh();
    t.gotoBookmark(mark);
    EXPECT_EQ(t.fieldText(0), QStringLiteral("150001"));
    EXPECT_EQ(t.currentRow(), 149000);
    t.last();
    EXPECT_EQ(t.fieldText(0), QStringLiteral("200000"));
}

TEST_P(LargeTables, FirstRecordsComeBeforeTheCount) {
    makeNumbers(200000);
    Table t;
    open(t, QStringLiteral("numbers"));
    EXPECT_EQ(t.knownRecordCount(), -1);
    EXPECT_GE(t.rowsRead(), 1);
    EXPECT_EQ(t.fieldText(0), QStringLiteral("1"));
    QEventLoop loop;
    bool known = false;
    QObject::connect(&t, &DataSet::dataChange, &loop, [&](DataChange change) {
        known = known || change == DataChange::CountKnown;
        if (known)
            loop.quit();
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit); // a bound, not a pause
    t.requestRecordCount();
    if (!known)
        loop.exec();
    ASSERT_TRUE(known);
    EXPECT_EQ(t.knownRecordCount(), 200000);
    // The count's keys make a far record one seek away.
    t.moveTo(199999);
    EXPECT_EQ(t.fieldText(0), QStringLiteral("200000"));
}

TEST_P(LargeTables, RecordDeletedElsewhereStaysUntilRefreshAndCannotBeEdited) {
    makeNumbers(3000);
    Table t;
    open(t, QStringLiteral("numbers"));
    t.moveTo(10);
    ASSERT_EQ(t.fieldText(0), QStringLiteral("11"));
    ASSERT_TRUE(waitForRelease(t));
    db_->exec(QStringLiteral("DELETE FROM numbers WHERE n = 11"));
    t.moveTo(11);
    t.moveTo(10);
    EXPECT_EQ(t.fieldText(0), QStringLiteral("11"));
    EXPECT_EQ(errorOf([&] { t.setFieldValue(10, 1, QStringLiteral("lost")); }),
              QStringLiteral("Record not found or changed by another user"));
    t.refresh();
    t.moveTo(10);
    EXPECT_EQ(t.fieldText(0), QStringLiteral("12"));
}

VELMOOR_BOTH_DATABASES(LargeTables);

// A table without a key is read in its physical order and edited by its
// address; an edit moves the record on disk, not on the screen.
TEST(KeylessPostgresTable, EditedRecordStaysInPlaceAndShowsOnce) {
    auto db = makePostgres();
    if (!db)
        GTEST_SKIP() << kNoServer;
    db->exec(QStringLiteral("CREATE TABLE loose (a integer, b text)"));
    db->exec(
        QStringLiteral("INSERT INTO loose SELECT g, 'b' || g FROM generate_series(1, 2000) g"));
    Table t;
    t.setDatabaseName(QStringLiteral("db"));
    t.setTableName(QStringLiteral("loose"));
    t.open();
    t.moveTo(5);
    ASSERT_EQ(t.fieldText(0), QStringLiteral("6"));
    t.setFieldValue(5, 1, QStringLiteral("edited"));
    t.setFieldValue(5, 1, QStringLiteral("edited twice")); // by its new address and version
    int shown = 0;
    for (t.first(); !t.eof(); t.next()) {
        ASSERT_EQ(t.fieldText(0), QString::number(shown + 1)) << "in place, shown once";
        ++shown;
    }
    EXPECT_EQ(shown, 2000);
    t.moveTo(5);
    EXPECT_EQ(t.fieldText(1), QStringLiteral("edited twice"));
}

} // namespace
} // namespace velmoor::da::test
