// The Table page: choosing and opening tables, the field lists, refresh,
// emptying a table, local tables and the record count.
#include "browse_fixture.h"
#include "paradox_numbers.h"
#include "user_input.h"

#include "kit/status_panels.h"
#include "window/app_builder.h"
#include "test_databases.h"

#include <shapefil.h>

#include <velmoor/dataaccess/data_source.h>
#include <velmoor/dataaccess/database.h>
#include <velmoor/dataaccess/db_memo.h>
#include <velmoor/dataaccess/table.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolButton>

namespace velmoor::workbench::test {
namespace {

using TableCommandsTest = BrowseTest;

QStringList items(const QComboBox *box) {
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

// The "nn:ss:zzz ms" timing text.
bool isTiming(const QString &text) {
    static const QRegularExpression form(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\d ms$"));
    return form.match(text).hasMatch();
}

struct FieldListCase {
    QString table;
    QStringList findFields;
    QStringList memoFields;
};

TEST_P(TableCommandsTest, OpeningATableSortsItsFieldsIntoTheTwoLists) {
    exec(QStringLiteral("CREATE TABLE plain (id integer, title varchar(20), price float)"));
    exec(QStringLiteral("CREATE TABLE mixed (id integer, body %1, pic %2, name varchar(9))")
             .arg(memoType(), blobType()));
    exec(QStringLiteral("CREATE TABLE memos (body %1, pic %2)").arg(memoType(), blobType()));
    connectWindow();
    EXPECT_FALSE(w->TableFindBtn->isEnabled());
    const std::vector<FieldListCase> cases = {
        {QStringLiteral("plain"),
         {QStringLiteral("id"), QStringLiteral("title"), QStringLiteral("price")},
         {}},
        {QStringLiteral("mixed"),
         {QStringLiteral("id"), QStringLiteral("name")},
         {QStringLiteral("body"), QStringLiteral("pic")}},
        {QStringLiteral("memos"), {}, {QStringLiteral("body"), QStringLiteral("pic")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        w->TableDisplayMemo->setChecked(true); // opening unchecks it
        chooseTable(c.table);
        EXPECT_EQ(items(w->TableFindCombo), c.findFields);
        EXPECT_EQ(items(w->TableMemoCombo), c.memoFields);
        EXPECT_EQ(w->TableFindCombo->currentIndex(), c.findFields.isEmpty() ? -1 : 0);
        EXPECT_EQ(w->TableMemoCombo->currentIndex(), c.memoFields.isEmpty() ? -1 : 0);
        const bool memos = !c.memoFields.isEmpty();
        EXPECT_EQ(w->TableMemoCombo->isVisibleTo(w.get()), memos);
        EXPECT_EQ(w->TableDisplayMemo->isVisibleTo(w.get()), memos);
        EXPECT_EQ(w->TableWordWarp->isVisibleTo(w.get()), memos);
        EXPECT_FALSE(w->TableDisplayMemo->isChecked());
        EXPECT_EQ(w->TableDBMemo->maximumWidth(), 1);
        for (QWidget *on : std::initializer_list<QWidget *>{w->RefreshBtn, w->SaveDataBtn,
                                                            w->TableFindBtn, w->TableFilterBtn,
                                                            w->TableFindEdit, w->TableFilterEdit})
            EXPECT_TRUE(on->isEnabled()) << on->objectName().toStdString();
        EXPECT_TRUE(w->mnRefresh->isEnabled());
        EXPECT_TRUE(w->mnSaveData2File->isEnabled());
        EXPECT_TRUE(isTiming(w->SB->panelText(3))) << w->SB->panelText(3).toStdString();
    }
}

TEST_P(TableCommandsTest, AFailedOpenKeepsTheListsAndReportsTheError) {
    exec(QStringLiteral("CREATE TABLE plain (id integer)"));
    connectWindow();
    chooseTable(QStringLiteral("plain"));
    w->SB->setPanelText(3, QStringLiteral("before"));
    exec(QStringLiteral("DROP TABLE plain"));
    w->Guarded([this] { w->TableBoxChange(); });
    ASSERT_EQ(answers_->messages.size(), 1);
    EXPECT_FALSE(w->Table->active());
    EXPECT_EQ(items(w->TableFindCombo), QStringList{QStringLiteral("id")});
    EXPECT_EQ(w->SB->panelText(3), QStringLiteral("before"));
}

TEST_P(TableCommandsTest, ChoosingAnotherTableDropsTheFilterButKeepsEditAndCaption) {
    exec(QStringLiteral("CREATE TABLE a (n integer)"));
    exec(QStringLiteral("CREATE TABLE b (n integer)"));
    exec(QStringLiteral("INSERT INTO b VALUES (1), (2)"));
    connectWindow();
    chooseTable(QStringLiteral("a"));
    w->TableFilterEdit->setText(QStringLiteral("n > 1"));
    w->SetFilter();
    ASSERT_TRUE(w->Table->filtered());
    chooseTable(QStringLiteral("b"));
    EXPECT_FALSE(w->Table->filtered());
    EXPECT_EQ(w->Table->filter(), QString());
    EXPECT_EQ(w->TableFilterEdit->text(), QStringLiteral("n > 1"));
    EXPECT_EQ(w->TableFilterBtn->text(), QStringLiteral("DROP FILTER"));
    // The next click only turns the caption back.
    w->SetFilter();
    EXPECT_FALSE(w->Table->filtered());
    EXPECT_EQ(w->TableFilterBtn->text(), QStringLiteral("SET FILTER"));
}

TEST_P(TableCommandsTest, RefreshReturnsToTheRecordItLeft) {
    exec(QStringLiteral("CREATE TABLE r (id integer PRIMARY KEY, t varchar(5))"));
    exec(QStringLiteral("INSERT INTO r VALUES (1,'a'),(2,'b'),(3,'c'),(4,'d')"));
    connectWindow();
    chooseTable(QStringLiteral("r"));
    w->Table->moveTo(2);
    exec(QStringLiteral("INSERT INTO r VALUES (5,'e')"));
    w->SB->setPanelText(3, QString());
    w->RefreshData();
    EXPECT_EQ(w->Table->recNo(), 3);
    EXPECT_EQ(w->Table->fieldText(1), QStringLiteral("c"));
    EXPECT_TRUE(isTiming(w->SB->panelText(3)));
    EXPECT_EQ(w->Table->recordCount(), 5) << "the new reading";
}

TEST_P(TableCommandsTest, RefreshOfAnInactiveDataSetDoesNothing) {
    connectWindow();
    w->PC->setCurrentIndex(1);
    w->PCChange();
    w->RefreshData();
    EXPECT_FALSE(w->DS->dataSet()->active());
    EXPECT_EQ(w->SB->panelText(3), QString());
}

TEST_P(TableCommandsTest, EmptiesATableWhoseNameNeedsQuoting) {
    // A blank, a quote and a keyword: the bare name would fail or, worse,
    // run something else.
    exec(QStringLiteral("CREATE TABLE \"my \"\"odd\"\" order\" (n integer)"));
    exec(QStringLiteral("INSERT INTO \"my \"\"odd\"\" order\" VALUES (1), (2)"));
    exec(QStringLiteral("CREATE TABLE keep (n integer)"));
    exec(QStringLiteral("INSERT INTO keep VALUES (1)"));
    connectWindow();
    // PostgreSQL lists a name holding a quote in its quoted form.
    const QStringList odd = items(w->TableBox).filter(QStringLiteral("odd"));
    ASSERT_EQ(odd.size(), 1);
    const QString name = odd[0];
    chooseTable(name);
    answers_->confirmAnswer = true;
    w->EmptyTableBtnClick();
    EXPECT_EQ(answers_->questions,
              QStringList{QStringLiteral("Are you sure to EMPTY table ") + name + u'?'});
    EXPECT_EQ(answers_->messages,
              QStringList{QStringLiteral("Table ") + name + QStringLiteral(" was emptied!")});
    EXPECT_TRUE(isTiming(w->SB->panelText(3)));
    EXPECT_TRUE(w->Table->isEmpty());
    chooseTable(QStringLiteral("keep"));
    EXPECT_EQ(w->Table->recordCount(), 1);
}

TEST_P(TableCommandsTest, EmptyingAsksFirstAndReportsAFailureInItsOwnWords) {
    exec(QStringLiteral("CREATE TABLE t (n integer)"));
    exec(QStringLiteral("INSERT INTO t VALUES (1)"));
    exec(QStringLiteral("CREATE VIEW v AS SELECT count(*) AS n FROM t"));
    connectWindow();
    chooseTable(QStringLiteral("t"));
    answers_->confirmAnswer = false;
    w->EmptyTableBtnClick();
    EXPECT_EQ(answers_->questions.size(), 1);
    EXPECT_TRUE(answers_->messages.isEmpty());
    EXPECT_EQ(w->Table->recordCount(), 1) << "declined: nothing deleted";

    // A view of a count cannot be emptied.
    chooseTable(QStringLiteral("v"));
    answers_->confirmAnswer = true;
    w->EmptyTableBtnClick();
    EXPECT_EQ(answers_->messages, QStringList{QStringLiteral("Cannot empty table v!")});
    EXPECT_EQ(w->SB->panelText(3), QStringLiteral("xx:xx:xxx ms"));
}

TEST_P(TableCommandsTest, EmptyingWhileNotConnectedDoesNothingAtAll) {
    exec(QStringLiteral("CREATE TABLE t (n integer)"));
    connectWindow();
    chooseTable(QStringLiteral("t"));
    w->ConnectBtnClick(); // disconnect
    answers_->confirmAnswer = true;
    w->EmptyTableBtnClick();
    EXPECT_TRUE(answers_->questions.isEmpty());
    EXPECT_TRUE(answers_->messages.isEmpty());
}

TEST_P(TableCommandsTest, TheRecordCountFollowsTheShownDataSet) {
    exec(QStringLiteral("CREATE TABLE c (n integer)"));
    exec(QStringLiteral("INSERT INTO c VALUES (1),(2),(3)"));
    connectWindow();
    QSignalSpy counted(w->Table, &da::DataSet::dataChange);
    chooseTable(QStringLiteral("c"));
    // The count arrives from the background.
    while (w->SB->panelText(2).isEmpty())
        ASSERT_TRUE(counted.wait()) << "no count arrived";
    EXPECT_EQ(w->SB->panelText(2), QStringLiteral("3"));
    w->TableFilterEdit->setText(QStringLiteral("n < 3"));
    w->SetFilter();
    while (w->SB->panelText(2) != QStringLiteral("2"))
        ASSERT_TRUE(counted.wait()) << w->SB->panelText(2).toStdString();
    // An SQL page that never ran shows no count.
    w->PC->setCurrentIndex(1);
    w->PCChange();
    EXPECT_EQ(w->SB->panelText(2), QString());
}

TEST_P(TableCommandsTest, ARefreshWaitingForAnotherConnectionsLockIsStoppedAndReported) {
    exec(QStringLiteral("CREATE TABLE r (id integer PRIMARY KEY, t varchar(5))"));
    exec(QStringLiteral("INSERT INTO r VALUES (1,'a'),(2,'b')"));
    connectWindow();
    chooseTable(QStringLiteral("r"));
    // Another connection to the same database holds the table.
    execOther(postgres() ? QStringLiteral("BEGIN; LOCK TABLE r IN ACCESS EXCLUSIVE MODE")
                         : QStringLiteral("BEGIN EXCLUSIVE"));
    // The window answers while it waits: the busy bar shows and Stop takes
    // the click.
    StopWhenBusy user(*w);
    w->Guarded([this] { w->RefreshData(); });
    EXPECT_TRUE(user.stopped());
    ASSERT_EQ(answers_->messages.size(), 1);
    EXPECT_TRUE(answers_->messages[0].contains(postgres() ? QStringLiteral("canceling statement")
                                                          : QStringLiteral("database is locked")))
        << answers_->messages[0].toStdString();
    EXPECT_FALSE(w->StopBtn->isEnabled());

    execOther(QStringLiteral("ROLLBACK"));
    w->Guarded([this] { w->TableBoxChange(); });
    ASSERT_TRUE(w->Table->active()) << answers_->messages.join(u'|').toStdString();
    EXPECT_EQ(w->Table->recordCount(), 2);
}

TEST_P(TableCommandsTest, OpeningATableAnotherConnectionHoldsIsStoppedAndReported) {
    exec(QStringLiteral("CREATE TABLE a (id integer PRIMARY KEY)"));
    exec(QStringLiteral("CREATE TABLE r (id %1, t varchar(5))").arg(db_->autoIncKey()));
    exec(QStringLiteral("INSERT INTO r (t) VALUES ('a'), ('b')"));
    connectWindow();
    ASSERT_TRUE(showActive(*w));
    ASSERT_EQ(w->TableBox->currentText(), QStringLiteral("a"));
    execOther(postgres() ? QStringLiteral("BEGIN; LOCK TABLE r IN ACCESS EXCLUSIVE MODE")
                         : QStringLiteral("BEGIN EXCLUSIVE"));
    // The user picks the next table with the keyboard while it is held.
    w->TableBox->setFocus();
    StopWhenBusy user(*w);
    pressKey(Qt::Key_Down);
    EXPECT_TRUE(user.stopped());
    EXPECT_EQ(w->TableBox->currentText(), QStringLiteral("r"));
    EXPECT_FALSE(w->Table->active());
    ASSERT_EQ(answers_->messages.size(), 1);
    EXPECT_TRUE(answers_->messages[0].contains(postgres() ? QStringLiteral("canceling statement")
                                                          : QStringLiteral("database is locked")))
        << answers_->messages[0].toStdString();
    EXPECT_FALSE(w->BusyShown());

    // Once the other connection lets go, the window opens the table as usual.
    execOther(QStringLiteral("ROLLBACK"));
    pressKey(Qt::Key_Up);
    pressKey(Qt::Key_Down);
    ASSERT_TRUE(w->Table->active()) << answers_->messages.join(u'|').toStdString();
    EXPECT_EQ(w->Table->recordCount(), 2);
    if (postgres()) { // its serial column, found by the lookup that waited
        EXPECT_EQ(w->Table->fieldByName(QStringLiteral("id")).dataType(), da::ftAutoInc);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, TableCommandsTest,
                         ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL), kindName);

// SQLite alone: its schema table and local table files.
using SqliteTablePageTest = WorkbenchTest;

TEST_F(SqliteTablePageTest, TheSchemaTableIsNoTableOfTheUsers) {
    // An empty file is an SQLite database without tables.
    const QString empty = dir_.filePath(QStringLiteral("empty.db"));
    QFile(empty).open(QIODevice::WriteOnly);
    writeAliases(QStringLiteral("[Empty]\nTYPE=SQLITE\nPATH=%1\n[Lib]\nTYPE=SQLITE\nPATH=%2\n")
                     .arg(empty, makeSqliteDatabase(QStringLiteral("lib.db"))));
    auto w = makeWindow();
    w->DBBox->setCurrentIndex(w->DBBox->findText(QStringLiteral("Empty")));
    w->ConnectBtnClick();
    ASSERT_TRUE(w->Connected()) << answers_->messages.join(u'|').toStdString();
    EXPECT_EQ(w->TableBox->count(), 0);
    EXPECT_EQ(w->TableBox->currentIndex(), -1);
    w->ConnectBtnClick();
    w->DBBox->setCurrentIndex(w->DBBox->findText(QStringLiteral("Lib")));
    w->ConnectBtnClick();
    ASSERT_TRUE(w->Connected());
    EXPECT_EQ(w->TableBox->findText(QStringLiteral("sqlite_master")), -1);
    EXPECT_EQ(items(w->TableBox),
              (QStringList{QStringLiteral("authors"), QStringLiteral("books")}));
}

TEST_F(SqliteTablePageTest, OpeningALocalTableAsksForADbaseFileAndRemembersItsFolder) {
    useSqliteAlias(QStringLiteral("Lib"));
    auto w = makeWindow();
    w->LastDir = QStringLiteral("/start");
    // Cancelled: nothing changes.
    w->OpenLocTable();
    EXPECT_EQ(w->OpenDialog.filterIndex, 4);
    EXPECT_EQ(w->OpenDialog.initialDir, QStringLiteral("/start"));
    EXPECT_EQ(w->LastDir, QStringLiteral("/start"));
    EXPECT_EQ(w->Table->databaseName(), QStringLiteral("mybase"));

    // A Paradox table that is not there: the layer's error is shown.
    const QString local = dir_.filePath(QStringLiteral("books.db"));
    answers_->fileAnswers.push_back(local);
    w->Guarded([&] { w->OpenLocTable(); });
    EXPECT_EQ(answers_->messages, QStringList{QStringLiteral("Table does not exist: ") + local});
    EXPECT_EQ(w->Table->databaseName(), QString());
    EXPECT_EQ(w->Table->tableName(), local);
    EXPECT_FALSE(w->Table->active());
    EXPECT_EQ(w->LastDir, dir_.path());
    EXPECT_EQ(w->SaveDialog.initialDir, dir_.path());
}

// A local file is emptied by the local tables' rules while an ODBC source
// is connected. (The ODBC drivers at hand quote with double quotes, as the
// local tables do; a source that quotes with backquotes is not among them.)
TEST_F(SqliteTablePageTest, EmptyingALocalFileWhileAnOdbcSourceIsConnected) {
    const QString driver = da::test::OdbcSetup::instance().sqliteDriver();
    if (driver.isEmpty())
        GTEST_SKIP() << da::test::kNoOdbcSqlite;
    const QString dsn = da::test::uniqueDataSourceName();
    da::test::OdbcSources sources;
    sources.user(QStringLiteral("[%1]\nDriver=%2\nDatabase=%3\n")
                     .arg(dsn, driver, makeSqliteDatabase(QStringLiteral("lib.db"))));
    writeAliases(QStringLiteral("[Odbc]\nTYPE=ODBC\nDSN=%1\n").arg(dsn));
    auto w = makeWindow();
    w->ConnectBtnClick();
    ASSERT_TRUE(w->Connected()) << answers_->messages.join(u'|').toStdString();

    const QString local = dir_.filePath(QStringLiteral("shelf.dbf"));
    DBFHandle h = DBFCreate(QFile::encodeName(local).constData());
    ASSERT_TRUE(h);
    DBFAddField(h, "TITLE", FTString, 20, 0);
    DBFWriteStringAttribute(h, 0, 0, "Dune");
    DBFWriteStringAttribute(h, 1, 0, "Emma");
    DBFClose(h);
    answers_->fileAnswers.push_back(local);
    w->OpenLocTable();
    ASSERT_TRUE(w->Table->active());
    ASSERT_EQ(w->Table->recordCount(), 2);

    answers_->confirmAnswer = true;
    w->EmptyTableBtnClick();
    EXPECT_EQ(answers_->messages,
              QStringList{QStringLiteral("Table ") + local + QStringLiteral(" was emptied!")});
    EXPECT_EQ(w->Table->recordCount(), 0);
}

TEST_F(SqliteTablePageTest, ADamagedParadoxFileGivesAnErrorNamingItAndNoHang) {
    useSqliteAlias(QStringLiteral("Lib"));
    auto w = makeWindow();
    // A 300-record table whose key byte is damaged: pxlib alone would
    // follow its garbled block chain for ever.
    const QString local = dir_.filePath(QStringLiteral("damaged.db"));
    da::test::writeParadoxNumbers(local, 300);
    {
        QFile f(local);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(0x25));
        ASSERT_EQ(f.write("\xFF", 1), 1);
    }
    answers_->fileAnswers.push_back(local);
    w->Guarded([&] { w->OpenLocTable(); });
    ASSERT_EQ(answers_->messages.size(), 1);
    EXPECT_TRUE(answers_->messages[0].startsWith(local + QStringLiteral(" is not a Paradox table")))
        << answers_->messages[0].toStdString();
    EXPECT_FALSE(w->Table->active());
}

} // namespace
} // namespace velmoor::workbench::test
