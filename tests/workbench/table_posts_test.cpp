// Posting an edit from the Table page's grid while another connection
// holds the record: the window waits with the busy bar, Stop ends the wait,
// and the typed value stays in the cell's editor for the next try.
#include "browse_fixture.h"
#include "user_input.h"

#include "window/app_builder.h"
#include "test_databases.h"

#include <velmoor/dataaccess/db_memo.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace velmoor::workbench::test {
namespace {

using TablePostsTest = BrowseTest;

QString cellEditorText() {
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    return editor ? editor->text() : QStringLiteral("<no cell editor>");
}

TEST_P(TablePostsTest, APostWaitingForAnotherConnectionsLockIsStoppedAndKeepsTheTypedValue) {
    exec(QStringLiteral("CREATE TABLE r (id integer PRIMARY KEY, t varchar(10))"));
    exec(QStringLiteral("INSERT INTO r VALUES (1,'a'),(2,'b')"));
    connectWindow();
    chooseTable(QStringLiteral("r"));
    ASSERT_TRUE(showActive(*w));
    // Another session changes the record and has not committed: PostgreSQL
    // locks the row, SQLite the whole file for writing.
    execOther(postgres() ? QStringLiteral("BEGIN; UPDATE r SET t = 'other' WHERE id = 1")
                         : QStringLiteral("BEGIN IMMEDIATE"));

    clickCell(*w->TableDBGrid, 1, 0);
    // The first key opens the cell's editor and lands in it; the rest go
    // to the editor, which has the focus now.
    typeKeys(QStringLiteral("n"));
    typeKeys(QStringLiteral("ew"));
    ASSERT_EQ(cellEditorText(), QStringLiteral("new"));
    {
        StopWhenBusy user(*w);
        pressKey(Qt::Key_Return);
        // The view posts on Enter by a queued call.
        QApplication::processEvents();
        EXPECT_TRUE(user.stopped());
    }
    ASSERT_EQ(answers_->messages.size(), 1);
    EXPECT_EQ(answers_->messages[0], QStringLiteral("Stopped: the change was not saved"));
    EXPECT_FALSE(w->BusyShown());
    EXPECT_FALSE(w->StopBtn->isEnabled());
    // The cell is in edit again with what the user typed.
    EXPECT_EQ(cellEditorText(), QStringLiteral("new"));
    EXPECT_EQ(w->Table->textAt(0, 1), QStringLiteral("a"));

    // Once the other session lets go, Enter saves the same value.
    execOther(QStringLiteral("ROLLBACK"));
    pressKey(Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(answers_->messages.size(), 1) << answers_->messages.join(u'|').toStdString();
    EXPECT_FALSE(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    EXPECT_EQ(w->Table->textAt(0, 1), QStringLiteral("new"));
    // As stored: read again from the database.
    w->Guarded([this] { w->RefreshData(); });
    EXPECT_EQ(w->Table->textAt(0, 1), QStringLiteral("new"));
}

// The memo posts when the user leaves it: stopped, its text stays as typed
// and is posted on the next leave.
TEST_P(TablePostsTest, AMemoPostWaitingForAnotherConnectionsLockIsStoppedAndKeepsTheText) {
    exec(QStringLiteral("CREATE TABLE r (id integer PRIMARY KEY, notes %1)").arg(memoType()));
    exec(QStringLiteral("INSERT INTO r VALUES (1,'a'),(2,'b')"));
    connectWindow();
    chooseTable(QStringLiteral("r"));
    w->resize(900, 500);
    ASSERT_TRUE(showActive(*w));
    QTest::mouseClick(w->TableDisplayMemo, Qt::LeftButton);
    ASSERT_EQ(w->TableDBMemo->toPlainText(), QStringLiteral("a"));
    execOther(postgres() ? QStringLiteral("BEGIN; UPDATE r SET notes = 'other' WHERE id = 1")
                         : QStringLiteral("BEGIN IMMEDIATE"));

    QTest::mouseClick(w->TableDBMemo->viewport(), Qt::LeftButton);
    pressKey(Qt::Key_End, Qt::ControlModifier);
    typeKeys(QStringLiteral(" more"));
    {
        StopWhenBusy user(*w);
        clickCell(*w->TableDBGrid, 0, 0); // leaving the memo posts it
        EXPECT_TRUE(user.stopped());
    }
    ASSERT_EQ(answers_->messages.size(), 1);
    EXPECT_EQ(answers_->messages[0], QStringLiteral("Stopped: the change was not saved"));
    EXPECT_EQ(w->TableDBMemo->toPlainText(), QStringLiteral("a more"));
    EXPECT_EQ(w->Table->textAt(0, 1), QStringLiteral("a"));

    execOther(QStringLiteral("ROLLBACK"));
    QTest::mouseClick(w->TableDBMemo->viewport(), Qt::LeftButton);
    clickCell(*w->TableDBGrid, 0, 0);
    EXPECT_EQ(answers_->messages.size(), 1) << answers_->messages.join(u'|').toStdString();
    w->Guarded([this] { w->RefreshData(); });
    EXPECT_EQ(w->Table->textAt(0, 1), QStringLiteral("a more"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, TablePostsTest,
                         ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL), kindName);

} // namespace
} // namespace velmoor::workbench::test
