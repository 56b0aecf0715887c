#include "both_databases.h"

#include "velmoor/dataaccess/data_set_model.h"
#include "velmoor/dataaccess/data_source.h"
#include "velmoor/dataaccess/db_memo.h"
#include "velmoor/dataaccess/query.h"
#include "velmoor/dataaccess/session.h"
#include "velmoor/dataaccess/table.h"
#include "velmoor/dataaccess/wait_cursor.h"

#include <QGuiApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <vector>

namespace velmoor::da::test {
namespace {

class Views : public BothDatabasesWithBooks {
protected:
    void prepare() override {
        books.setDatabaseName(QStringLiteral("db"));
        books.setTableName(QStringLiteral("books"));
        source.setDataSet(&books);
    }
    Table books;
    DataSource source;
};

TEST_P(Views, GridModelFollowsTheDataSetAndTheCursorBothWays) {
    DataSetModel model(&source);
    QTableView view;
    model.bindView(&view);
    EXPECT_EQ(model.rowCount(), 0);
    books.open();
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.columnCount(), 5);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("title"));
    EXPECT_EQ(model.data(model.index(3, 1)).toString(), QStringLiteral("Smyth"));
    EXPECT_EQ(model.data(model.index(1, 4)).toString(), QString());
    EXPECT_TRUE(model.flags(model.index(0, 1)).testFlag(Qt::ItemIsEditable));

    view.setCurrentIndex(model.index(2, 1));
    EXPECT_EQ(books.recNo(), 3);
    books.moveTo(4);
    EXPECT_EQ(view.currentIndex().row(), 4);

    books.setFilter(QStringLiteral("year > 2005"));
    books.setFiltered(true);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("Smyth"));

    db_->exec(QStringLiteral("UPDATE books SET notes = '%1' WHERE title = 'Smyth'")
                  .arg(QString(5000, u'm')));
    books.refresh();
    const QString shown = model.data(model.index(0, 4)).toString();
    EXPECT_LT(shown.size(), 5000);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("mmm")));
    EXPECT_EQ(model.data(model.index(0, 4), Qt::EditRole).toString().size(), 5000);

    ASSERT_TRUE(model.setData(model.index(0, 1), QStringLiteral("Renamed")));
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("Renamed"));
    // A refused post is reported, not thrown through the view.
    QStringList refused;
    QObject::connect(&model, &DataSetModel::postFailed, [&](const QString &m) { refused << m; });
    db_->exec(QStringLiteral("CREATE UNIQUE INDEX one_title ON books (title)"));
    EXPECT_FALSE(model.setData(model.index(0, 1), QStringLiteral("Zed")));
    ASSERT_EQ(refused.size(), 1);
    EXPECT_FALSE(refused.first().isEmpty());

    books.close();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_P(Views, MemoShowsAndPostsOneFieldOfTheCurrentRecord) {
    books.open();
    DbMemo memo;
    memo.setDataSource(&source);
    memo.setDataField(QStringLiteral("notes"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("line one\nline two"));
    EXPECT_FALSE(memo.isReadOnly());
    books.next();
    EXPECT_EQ(memo.toPlainText(), QString());
    memo.selectAll(); // as the user types over the text
    memo.insertPlainText(QStringLiteral("written in the memo"));
    memo.post();
    books.refresh();
    books.moveTo(1);
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("written in the memo"));

    // Detached, it shows nothing and reads nothing.
    memo.setDataSource(nullptr);
    EXPECT_EQ(memo.toPlainText(), QString());

    Query q;
    q.setDatabaseName(QStringLiteral("db"));
    q.setSqlText(QStringLiteral("SELECT notes FROM books"));
    q.open();
    source.setDataSet(&q);
    memo.setDataSource(&source);
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("line one\nline two"));
    EXPECT_TRUE(memo.isReadOnly());
}

// A value of megabytes shows its first part at once, never as empty, and
// the rest part by part as the user scrolls to the end; while part is
// missing, nothing can be posted that would cut the value.
TEST_P(Views, ALargeMemoShowsAPartAtOnceAndTheRestAsTheUserScrollsToTheEnd) {
    struct Case {
        const char *name;
        QString value;
        QPlainTextEdit::LineWrapMode wrap;
        bool acrossBar; // scrolled by the horizontal bar, else by the memo's End key
    };
    QString lines;
    for (int i = 0; lines.size() < 3 * DbMemo::kShownPart; ++i)
        lines += QStringLiteral("line %1\n").arg(i);
    // One line, with a character outside the BMP at the first cut.
    QString oneLine = QString(DbMemo::kShownPart - 1, u'a') + QString::fromUtf8("\xf0\x9f\x93\x9a");
    oneLine += QString(DbMemo::kShownPart + 100, u'b');
    const std::vector<Case> cases = {
        {"many short lines, wrapped", lines, QPlainTextEdit::WidgetWidth, false},
        {"a single long line, unwrapped", oneLine, QPlainTextEdit::NoWrap, true},
    };
    books.open();
    DbMemo memo;
    memo.resize(300, 200);
    memo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&memo));
    memo.setDataSource(&source);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        books.first();
        books.setFieldValue(books.currentRow(), books.findField(QStringLiteral("notes"))->index(),
                            c.value);
        memo.setLineWrapMode(c.wrap);
        memo.setDataField(QStringLiteral("notes"));
        EXPECT_FALSE(memo.toPlainText().isEmpty());
        EXPECT_LE(memo.toPlainText().size(), DbMemo::kShownPart);
        EXPECT_TRUE(c.value.startsWith(memo.toPlainText()));
        EXPECT_TRUE(memo.partShown());
        EXPECT_TRUE(memo.isReadOnly());
        for (int i = 0; i < 10 && memo.partShown(); ++i) {
            if (c.acrossBar)
                QTest::keyClick(memo.horizontalScrollBar(), Qt::Key_End);
            else
                QTest::keyClick(&memo, Qt::Key_End);
        }
        EXPECT_FALSE(memo.partShown());
        EXPECT_TRUE(memo.toPlainText() == c.value) << "the whole value, in order";
        EXPECT_FALSE(memo.isReadOnly()) << "whole again, it can be edited";
        EXPECT_FALSE(memo.document()->isUndoAvailable());
        memo.setDataField(QString());
    }
}

VELMOOR_BOTH_DATABASES(Views);

// A grid over a table of a few thousand rows, so that opening reads only
// the first of them.
class LargeGrid : public BothDatabases {
protected:
    static constexpr int kRows = 3000;
    void SetUp() override {
        BothDatabases::SetUp();
        if (IsSkipped())
            return;
        makeNumbers(kRows);
        numbers.setDatabaseName(QStringLiteral("db"));
        numbers.setTableName(QStringLiteral("numbers"));
        source.setDataSet(&numbers);
        model.bindView(&view);
    }
    Table numbers;
    DataSource source;
    DataSetModel model{&source};
    QTableView view;
};

TEST_P(LargeGrid, ShowsTheFirstRowsAtOnceAndInsertsTheRestWhenTheCountArrives) {
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    numbers.open();
    // The count is asked for, not waited for: the rows read at open show.
    EXPECT_EQ(numbers.knownRecordCount(), -1);
    const int first = model.rowCount();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, kRows);
    EXPECT_EQ(model.data(model.index(first - 1, 1)).toString(),
              QStringLiteral("row %1").arg(first));
    EXPECT_TRUE(model.canFetchMore({}));

    view.setCurrentIndex(model.index(40, 1));
    ASSERT_EQ(numbers.recNo(), 41);
    resets.clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowCount() == kRows; }));
    // Inserted, not reset: the user's row stays.
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(view.currentIndex().row(), 40);
    EXPECT_EQ(numbers.recNo(), 41);
    EXPECT_FALSE(model.canFetchMore({}));
    EXPECT_EQ(model.data(model.index(kRows - 1, 1)).toString(),
              QStringLiteral("row %1").arg(kRows));
}

TEST_P(LargeGrid, GrowsAsTheViewScrollsWhileTheCountIsOutstanding) {
    numbers.open();
    // The view calls fetchMore at the bottom; the count is still out
    // because the event loop has not run since the open.
    int shown = model.rowCount();
    int fetches = 0;
    while (model.canFetchMore({}) && ++fetches < 100) {
        model.fetchMore({});
        ASSERT_GE(model.rowCount(), shown);
        shown = model.rowCount();
        EXPECT_EQ(model.data(model.index(shown - 1, 0)).toInt(), shown);
    }
    EXPECT_EQ(model.rowCount(), kRows);
    EXPECT_FALSE(model.canFetchMore({}));
    // The count arriving later changes nothing.
    QSignalSpy changes(&model, &QAbstractItemModel::layoutChanged);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QCoreApplication::processEvents();
    EXPECT_EQ(model.rowCount(), kRows);
    EXPECT_EQ(resets.count() + changes.count(), 0);
}

TEST_P(LargeGrid, CursorBeyondTheRowsShownGrowsTheGridToIt) {
    numbers.open();
    numbers.moveTo(2000);
    EXPECT_GT(model.rowCount(), 2000);
    EXPECT_EQ(view.currentIndex().row(), 2000);
    // The last record: the whole result was read, so that is the count.
    numbers.last();
    EXPECT_EQ(model.rowCount(), kRows);
    EXPECT_EQ(view.currentIndex().row(), kRows - 1);
    EXPECT_FALSE(model.canFetchMore({}));
}

VELMOOR_BOTH_DATABASES(LargeGrid);

// A server connection ended under an open grid: cells that need the server
// show the marker and the failure is reported once per episode, outside
// the data call, until the data set reopens.
TEST(GridReads, FailureShowsTheMarkerAndIsReportedOncePerEpisode) {
    std::unique_ptr<TestDatabase> db = makePostgres();
    if (!db)
        GTEST_SKIP() << kNoServer;
    db->exec(QStringLiteral("CREATE TABLE numbers (n INTEGER PRIMARY KEY)"));
    db->exec(QStringLiteral("INSERT INTO numbers SELECT generate_series(1, 100000)"));
    Table numbers;
    numbers.setDatabaseName(QStringLiteral("db"));
    numbers.setTableName(QStringLiteral("numbers"));
    DataSource source;
    source.setDataSet(&numbers);
    DataSetModel model(&source);
    QTableView view;
    model.bindView(&view);
    QSignalSpy failures(&model, &DataSetModel::readFailed);
    const auto endConnections = [&] {
        db->exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                "WHERE datname = current_database() AND pid <> pg_backend_pid()"));
    };
    const auto cell = [&](int row) { return model.data(model.index(row, 0)).toString(); };

    numbers.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowCount() == 100000; }));
    endConnections();
    EXPECT_EQ(cell(60000), DataSetModel::errorMarker());
    EXPECT_EQ(cell(0), QStringLiteral("1")); // still in memory: not the end of the episode
    EXPECT_EQ(cell(60001), DataSetModel::errorMarker());
    EXPECT_FALSE(model.data(model.index(60000, 0), Qt::EditRole).isValid());
    EXPECT_TRUE(failures.isEmpty()) << "reported inside the data call";
    ASSERT_TRUE(failures.wait());
    QCoreApplication::processEvents();
    ASSERT_EQ(failures.count(), 1);
    EXPECT_FALSE(failures.first().first().toString().isEmpty());

    // Reopened on a new connection the rows read again; the next failure is
    // a new episode.
    numbers.close();
    numbers.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowCount() == 100000; }));
    EXPECT_EQ(cell(60000), QStringLiteral("60001"));
    endConnections();
    // Far from the records the grid fetched while the count was out.
    EXPECT_EQ(cell(80000), DataSetModel::errorMarker());
    ASSERT_TRUE(failures.wait());
    EXPECT_EQ(failures.count(), 2);
}

// The layer shows the wait cursor only through the indicator the views
// install, only while the hourglass switch is on, and hides what it showed.
TEST(WaitCursor, ShowsAroundDataAccessCallsWhileTheHourGlassIsOn) {
    std::unique_ptr<TestDatabase> db = makeSqlite();
    Session &session = Session::defaultSession();
    installWaitCursor();
    static Session::BusyIndicator views = session.busyIndicator();
    ASSERT_NE(views, nullptr);
    struct Call {
        bool busy;
        bool shown;
        bool waitCursor;
    };
    static std::vector<Call> calls;
    calls.clear();
    session.setBusyIndicator([](bool busy) {
        const bool shown = views(busy);
        const QCursor *cursor = QGuiApplication::overrideCursor();
        calls.push_back({busy, shown, cursor && cursor->shape() == Qt::WaitCursor});
        return shown;
    });
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "hourglass on" : "hourglass off");
        calls.clear();
        session.setSqlHourGlass(on);
        session.closeAll();
        session.openDatabase(QStringLiteral("db"));
        if (!on) {
            EXPECT_TRUE(calls.empty());
            continue;
        }
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_TRUE(calls[0].busy && calls[0].shown && calls[0].waitCursor);
        EXPECT_FALSE(calls[1].busy || calls[1].waitCursor);
    }
    session.setSqlHourGlass(true);
    session.setBusyIndicator(views);
}

} // namespace
} // namespace velmoor::da::test
