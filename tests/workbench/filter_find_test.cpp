// Filter, find and the memo view, on the Table page and on an SQL page's
// Result tab through the same handlers.
#include "browse_fixture.h"

#include "window/app_builder.h"

#include <velmoor/dataaccess/data_source.h>
#include <velmoor/dataaccess/db_memo.h>
#include <velmoor/dataaccess/query.h>
#include <velmoor/dataaccess/table.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace velmoor::workbench::test {
namespace {

class FilterFindTest : public BrowseTest {
protected:
    void SetUp() override {
        BrowseTest::SetUp();
        if (IsSkipped())
            return;
        exec(QStringLiteral("CREATE TABLE books (id integer PRIMARY KEY, Author varchar(20), "
                            "Year integer, Notes %1, Extra %1)")
                 .arg(memoType()));
        exec(QStringLiteral("INSERT INTO books VALUES (1, 'smith', 1999, 'n1', 'e1'), "
                            "(2, 'Jones', 2001, 'n2', 'e2'), (3, 'Smith', 2005, 'n3', 'e3'), "
                            "(4, 'Smythe', 2010, 'n4', 'e4')"));
        connectWindow();
    }
    // Shows SQL page 1 with its query opened on the statement, and fills
    // its find list as the execution does.
    void showResultPage(const QString &sql) {
        w->PC->setCurrentIndex(1);
        w->PCChange();
        w->CurQuery->setSqlText(sql);
        w->CurQuery->open();
        w->CurFindCombo->addItems(w->CurQuery->fieldNames());
    }
};

TEST_P(FilterFindTest, EnterInTheFilterEditTogglesTheFilter) {
    chooseTable(QStringLiteral("books"));
    w->TableFilterEdit->setText(QStringLiteral("Year>2000"));
    QTest::keyClick(w->TableFilterEdit, Qt::Key_Return);
    EXPECT_TRUE(w->Table->filtered());
    EXPECT_EQ(w->Table->recordCount(), 3);
    EXPECT_EQ(w->TableFilterBtn->text(), QStringLiteral("DROP FILTER"));
    QTest::keyClick(w->TableFilterEdit, Qt::Key_Return);
    EXPECT_FALSE(w->Table->filtered());
    EXPECT_EQ(w->Table->recordCount(), 4);
    EXPECT_EQ(w->TableFilterBtn->text(), QStringLiteral("SET FILTER"));
    EXPECT_EQ(w->Table->filter(), QStringLiteral("Year>2000")) << "the expression stays";
    EXPECT_TRUE(answers_->messages.isEmpty());
}

TEST_P(FilterFindTest, ARejectedExpressionIsReportedAndTheCaptionStays) {
    chooseTable(QStringLiteral("books"));
    w->TableFilterEdit->setText(QStringLiteral("no_such_column > 1"));
    w->Guarded([this] { w->SetFilter(); });
    EXPECT_EQ(answers_->messages.size(), 1);
    EXPECT_FALSE(w->Table->filtered());
    EXPECT_EQ(w->TableFilterBtn->text(), QStringLiteral("SET FILTER"));
}

TEST_P(FilterFindTest, PickingAFindFieldPreparesAFilter) {
    chooseTable(QStringLiteral("books"));
    w->TableFilterEdit->setText(QStringLiteral("anything"));
    // PostgreSQL folds the unquoted names to lower case.
    const int author = w->TableFindCombo->findText(QStringLiteral("Author"), Qt::MatchFixedString);
    ASSERT_GE(author, 0);
    w->TableFindCombo->setCurrentIndex(author);
    w->ChangeFindField();
    EXPECT_EQ(w->TableFilterEdit->text().toLower(), QStringLiteral("author="));
}

struct FindCase {
    const char *field;
    const char *value;
    int recNo; // where the cursor stands after the find
    const char *message;
};

TEST_P(FilterFindTest, FindIsACaseSensitivePrefixSearchFromTheStart) {
    chooseTable(QStringLiteral("books"));
    const std::vector<FindCase> cases = {
        {"Author", "Sm", 3, nullptr},  // Smith, not smith
        {"Author", "Sm", 3, nullptr},  // again: the same record
        {"Author", "smi", 1, nullptr}, // from the start, whatever the cursor
        {"Year", "201", 4, nullptr},   // a number as text
        {"Author", "Zz", 4, "There is no matches !"},
        {"Author", "", 4, "There is nothing to find !"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value);
        answers_->messages.clear();
        w->TableFindCombo->setCurrentIndex(
            w->TableFindCombo->findText(QLatin1String(c.field), Qt::MatchFixedString));
        w->TableFindEdit->setText(QLatin1String(c.value));
        w->FindIT();
        EXPECT_EQ(w->Table->recNo(), c.recNo);
        EXPECT_EQ(answers_->messages,
                  c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
    }
}

TEST_P(FilterFindTest, TheSameHandlersServeTheResultTabOfAnSqlPage) {
    chooseTable(QStringLiteral("books"));
    showResultPage(QStringLiteral("SELECT id, Author FROM books ORDER BY id DESC"));
    w->CurFindCombo->setCurrentIndex(1);
    w->CurFindEdit->setText(QStringLiteral("Smith"));
    QTest::keyClick(w->CurFindEdit, Qt::Key_Return);
    EXPECT_EQ(w->CurQuery->recNo(), 2);
    EXPECT_EQ(w->Table->recNo(), 1) << "the Table page's data set is not touched";

    w->CurFilterEdit->setText(QStringLiteral("id < 3"));
    QTest::keyClick(w->CurFilterEdit, Qt::Key_Return);
    EXPECT_TRUE(w->CurQuery->filtered());
    EXPECT_EQ(w->CurQuery->recordCount(), 2);
    EXPECT_EQ(w->CurFilterBtn->text(), QStringLiteral("DROP FILTER"));
    EXPECT_EQ(w->TableFilterBtn->text(), QStringLiteral("SET FILTER"));
    EXPECT_FALSE(w->Table->filtered());
}

TEST_P(FilterFindTest, DisplayOpensAndCollapsesTheMemoView) {
    chooseTable(QStringLiteral("books"));
    w->resize(900, 500);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    auto *splitter = qobject_cast<QSplitter *>(w->TableDBMemo->parentWidget());
    ASSERT_TRUE(splitter);
    const int memoAt = splitter->indexOf(w->TableDBMemo);

    w->TableDisplayMemo->click();
    EXPECT_EQ(splitter->sizes()[memoAt], 200);
    EXPECT_EQ(w->TableDBMemo->maximumWidth(), QWIDGETSIZE_MAX);
    EXPECT_EQ(w->TableDBMemo->dataField().toLower(), QStringLiteral("notes"));
    EXPECT_EQ(w->TableDBMemo->toPlainText(), QStringLiteral("n1"));

    w->TableMemoCombo->setCurrentIndex(1);
    w->ChooseMemoField();
    EXPECT_EQ(w->TableDBMemo->toPlainText(), QStringLiteral("e1"));

    w->TableDisplayMemo->click();
    EXPECT_EQ(w->TableDBMemo->maximumWidth(), 1);
    EXPECT_EQ(w->TableDBMemo->dataField(), QString());
    QCoreApplication::processEvents(); // the splitter's layout
    EXPECT_LE(w->TableDBMemo->width(), 1);
}

TEST_P(FilterFindTest, WordWarpDecidesWrappingAndScrollBars) {
    chooseTable(QStringLiteral("books"));
    // As built: no scroll bars, wrapping whatever the box says.
    EXPECT_EQ(w->TableDBMemo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(w->TableDBMemo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    struct Case {
        bool wrap;
        QPlainTextEdit::LineWrapMode mode;
        Qt::ScrollBarPolicy bars;
    };
    for (const Case &c : {Case{false, QPlainTextEdit::NoWrap, Qt::ScrollBarAlwaysOn},
                          Case{true, QPlainTextEdit::WidgetWidth, Qt::ScrollBarAlwaysOff}}) {
        w->TableWordWarp->setChecked(c.wrap);
        w->MemoWordWarp();
        EXPECT_EQ(w->TableDBMemo->lineWrapMode(), c.mode);
        EXPECT_EQ(w->TableDBMemo->horizontalScrollBarPolicy(), c.bars);
        EXPECT_EQ(w->TableDBMemo->verticalScrollBarPolicy(), c.bars);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, FilterFindTest,
                         ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL), kindName);

} // namespace
} // namespace velmoor::workbench::test
