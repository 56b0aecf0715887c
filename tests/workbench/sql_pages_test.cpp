// SQL pages: component names, the parameter grid's stored rows, and what
// every page stores at close.
#include "user_input.h"
#include "workbench_fixture.h"

#include "kit/string_grid.h"
#include "window/app_builder.h"
#include "sql/param_grid.h"

#include <velmoor/dataaccess/db_memo.h>
#include <velmoor/dataaccess/query.h>

#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>

#include <utility>

namespace velmoor::workbench::test {
namespace {

// The values a page built from an empty store saves at close.
const std::pair<const char *, const char *> kNewPage[] = {{" - ParamNames", "Parameter\r\n"},
                                                          {" - ParamValues", "Value\r\n"},
                                                          {" - ParamCount", "0"},
                                                          {" - Query", "!"},
                                                          {" - Filter", ""},
                                                          {" - FindStr", ""},
                                                          {" - Word warp", "1"},
                                                          {" - Editable", "0"}};

// Adds a check that page n's stored values match kNewPage exactly.
class SqlPagesTest : public WorkbenchTest {
protected:
    // Page n's values in the file are those of a new page.
    void expectNewPageStored(int n) const {
        for (const auto &[suffix, text] : kNewPage) {
            // A key is "SQL", the page number and a suffix; for example, n = 4 with " -
            // ParamCount" gives "SQL4 - ParamCount".
            const QString name = QStringLiteral("SQL") + QString::number(n) + QLatin1String(suffix);
            SCOPED_TRACE(name.toStdString());
            // isStored is checked as well as the text. A missing key reads as empty text, so for
            // empty values such as " - Filter" the text check alone would pass.
            EXPECT_TRUE(isStored(name));
            EXPECT_EQ(stored(name).toString(), QString::fromLatin1(text));
        }
    }
};

// Checks the control named prefix plus n, such as "q10", in two ways. PageComponent must return an
// object of type T, and findChildren must find exactly one object of that name, so the name is not
// used twice.
template <class T> void expectNamed(const TAppBuilder &w, const char *prefix, int n) {
    const QString name = QLatin1String(prefix) + QString::number(n);
    // Reached by its name, as a command reaches it (which builds the page).
    EXPECT_TRUE(qobject_cast<T *>(w.PageComponent(prefix, n))) << name.toStdString();
    const auto found = w.findChildren<T *>(name);
    EXPECT_EQ(found.size(), 1) << name.toStdString();
}

TEST_F(SqlPagesTest, PageTenNamesEveryControlWithItsNumber) {
    // With a stored count of 10 there are 11 tabs: page n sits at tab index n, and one more tab
    // comes before page 1.
    store(QStringLiteral("SQL Scripts count"), QStringLiteral("10"));
    auto w = makeWindow();
    ASSERT_EQ(w->PC->count(), 11);
    EXPECT_EQ(w->PC->tabText(10), QStringLiteral("SQL - 10"));
    EXPECT_EQ(w->PC->widget(10)->objectName(), QStringLiteral("tsSQL10"));
    expectNamed<da::Query>(*w, "q", 10);
    expectNamed<QTabWidget>(*w, "pcSQL", 10);
    for (const char *button :
         {"btnOpenScript", "btnSaveScript", "btnHelpSQL", "btnExecScript", "btnFilter", "btnFind"})
        expectNamed<QToolButton>(*w, button, 10);
    for (const char *box : {"cbEditable", "cbDebug", "cbDisplayMemo", "cbWordWarp"})
        expectNamed<QCheckBox>(*w, box, 10);
    for (const char *sheet : {"tsScript", "tsResult"})
        expectNamed<QWidget>(*w, sheet, 10);
    expectNamed<QTextEdit>(*w, "Errors", 10);
    expectNamed<StringGrid>(*w, "ParamGrid", 10);
    expectNamed<QsciScintilla>(*w, "SQLScript", 10);
    for (const char *splitter : {"ESplitter", "PSplitter", "Splitter"})
        expectNamed<QSplitter>(*w, splitter, 10);
    for (const char *edit : {"Filter", "FindEdit"})
        expectNamed<QLineEdit>(*w, edit, 10);
    for (const char *combo : {"FindCombo", "MemoCombo"})
        expectNamed<QComboBox>(*w, combo, 10);
    expectNamed<da::DbMemo>(*w, "DBMemo", 10);
    expectNamed<QTableView>(*w, "DBGrid", 10);
    // The editor also carries its page number as the "Tag" property.
    EXPECT_EQ(w->PageControl<QsciScintilla>("SQLScript", 10)->property("Tag").toInt(), 10);
    // No "q11" exists, so nothing is built beyond the stored count.
    EXPECT_TRUE(w->findChildren<QObject *>(QStringLiteral("q11")).isEmpty());
}

TEST_F(SqlPagesTest, TheParameterGridComesBackFromItsStoredRows) {
    store(QStringLiteral("SQL1 - ParamCount"), QStringLiteral("2"));
    // The names hold the heading, "id" and an empty line. The values hold one more line, "extra",
    // than the count allows. The grid takes count + 1 = 3 rows, drops "extra", and shows each
    // empty third cell as a single blank.
    store(QStringLiteral("SQL1 - ParamNames"), QStringLiteral("Parameter\r\nid\r\n\r\n"));
    store(QStringLiteral("SQL1 - ParamValues"), QStringLiteral("Value\r\n5\r\n\r\nextra\r\n"));
    auto w = makeWindow();
    auto *grid = w->PageControl<StringGrid>("ParamGrid", 1);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->fixedRows(), 1);
    // A maximum width of 1 marks a collapsed grid (see the heading-only test); a grid with
    // parameters must not be collapsed.
    EXPECT_NE(grid->maximumWidth(), 1);
    EXPECT_EQ(grid->columnTexts(0), (QStringList{QStringLiteral("Parameter"), QStringLiteral("id"),
                                                 QStringLiteral(" ")}));
    EXPECT_EQ(grid->columnTexts(1),
              (QStringList{QStringLiteral("Value"), QStringLiteral("5"), QStringLiteral(" ")}));
    EXPECT_FALSE(grid->cellFlags(0, 1) & Qt::ItemIsEditable) << "names are fixed";
    EXPECT_TRUE(grid->cellFlags(1, 1) & Qt::ItemIsEditable) << "values are typed in";

    w->SaveSQLPage(1);
    w->Settings.reset(); // written to the file
    EXPECT_EQ(stored(QStringLiteral("SQL1 - ParamCount")).toString(), QStringLiteral("2"));
    // The blank cells are saved as " ", and the dropped "extra" line does not come back.
    EXPECT_EQ(stored(QStringLiteral("SQL1 - ParamNames")).toString(),
              QStringLiteral("Parameter\r\nid\r\n \r\n"));
    EXPECT_EQ(stored(QStringLiteral("SQL1 - ParamValues")).toString(),
              QStringLiteral("Value\r\n5\r\n \r\n"));
}

TEST_F(SqlPagesTest, AHeadingOnlyGridIsStoredAsCountZeroAndStaysCollapsed) {
    {
        auto w = makeWindow();
        // A window over an empty store is closed to produce what a new page saves, and a second
        // window then reads those values back.
        closeWindow(*w);
    }
    EXPECT_EQ(stored(QStringLiteral("SQL1 - ParamCount")).toString(), QStringLiteral("0"));
    EXPECT_EQ(stored(QStringLiteral("SQL1 - ParamNames")).toString(),
              QStringLiteral("Parameter\r\n"));
    EXPECT_EQ(stored(QStringLiteral("SQL1 - ParamValues")).toString(), QStringLiteral("Value\r\n"));
    auto w = makeWindow();
    auto *grid = w->PageControl<StringGrid>("ParamGrid", 1);
    EXPECT_EQ(grid->rowCount(), 1);
    // Count 0 leaves only the heading row, and the grid stays collapsed at width 1.
    EXPECT_EQ(grid->maximumWidth(), 1);
}

TEST_F(SqlPagesTest, ADamagedStoredCountDoesNotBuildAHugeGrid) {
    // This count is far beyond any real grid. The grid is held to at most 10000 rows, and the
    // heading still sits in cell (0, 0).
    store(QStringLiteral("SQL1 - ParamCount"), QStringLiteral("2000000000"));
    auto w = makeWindow();
    auto *grid = w->PageControl<StringGrid>("ParamGrid", 1);
    EXPECT_LE(grid->rowCount(), 10000);
    EXPECT_EQ(grid->cell(0, 0), QStringLiteral("Parameter"));
}

// A grid of 10,000 parameters is what the user typed; all of it comes back.
TEST_F(SqlPagesTest, EveryTypedParameterValueComesBackAtTheNextStart) {
    constexpr int kCount = 10000;
    // Builds markers ":p1" to ":p10000". That is exactly the 10000-row bound of the damaged-count
    // test, so a grid that really reaches the bound must be kept whole.
    QStringList markers;
    for (int i = 1; i <= kCount; ++i)
        markers << QStringLiteral(":p") + QString::number(i);
    {
        auto w = makeWindow();
        ASSERT_TRUE(showActive(*w));
        pressKey(Qt::Key_1, Qt::AltModifier);
        w->CurScript->setText(QStringLiteral("select ") + markers.join(QStringLiteral(", ")));
        // Setting the text rebuilds the grid at once, with one row per marker plus the heading.
        ASSERT_EQ(w->CurParamGrid->rowCount(), kCount + 1);
        // The value goes into the last row, index kCount. Its return at the next start shows that
        // no row was cut off on save or load.
        enterValue(*w->CurParamGrid, kCount, QStringLiteral("last"));
        closeWindow(*w);
    }
    EXPECT_EQ(stored(QStringLiteral("SQL1 - ParamCount")).toString(), QString::number(kCount));
    auto w = makeWindow();
    auto *grid = w->PageControl<StringGrid>("ParamGrid", 1);
    ASSERT_EQ(grid->rowCount(), kCount + 1);
    // cell takes the column first: cell(0, kCount) is the name of the last row and cell(1, kCount)
    // is its value.
    EXPECT_EQ(grid->cell(0, kCount), QStringLiteral("p10000"));
    EXPECT_EQ(grid->cell(1, kCount), QStringLiteral("last"));
}

// A size no font dialog offers comes back as the nearest one it does.
TEST_F(SqlPagesTest, StoredFontSizesAreKeptToWhatTheUserCouldPick) {
    const struct {
        const char *stored;
        int size;
    } cases[] = {{"2000000000", 512}, {"513", 512}, {"512", 512}, {"12", 12}, {"0", 8}, {"-3", 8}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        store(QStringLiteral("SQL - FontSize"), QString::fromLatin1(c.stored));
        store(QStringLiteral("Errors - FontSize"), QString::fromLatin1(c.stored));
        // A new window is built for each case, so each one reads that case's stored sizes.
        auto w = makeWindow();
        EXPECT_EQ(w->PageControl<QsciScintilla>("SQLScript", 1)->font().pointSize(), c.size);
        EXPECT_EQ(w->PageControl<QTextEdit>("Errors", 1)->font().pointSize(), c.size);
    }
}

TEST_F(SqlPagesTest, TheParameterGridTakesUpItsCellsWhenFirstShown) {
    StringGrid grid;
    // The column widths are set at once, but no model exists until the first show. That is why
    // model() is null before show(), and why both widths are checked on each side of it.
    setUpParamGrid(&grid);
    grid.setRows(2);
    grid.setFixedRows(1);
    grid.setCell(0, 1, QStringLiteral("id"));
    EXPECT_FALSE(grid.model()) << "nothing is wired before the grid is shown";
    EXPECT_EQ(grid.columnWidth(1), 125);

    grid.show();
    ASSERT_TRUE(grid.model());
    EXPECT_EQ(grid.columnWidth(0), 75);
    EXPECT_EQ(grid.columnWidth(1), 125);
    const QModelIndex name = grid.model()->index(1, 0);
    const QModelIndex value = grid.model()->index(1, 1);
    EXPECT_EQ(name.data().toString(), QStringLiteral("id"));
    // Through the model, the name column refuses edits while the value column takes them and
    // writes them back into the grid's own cells.
    EXPECT_FALSE(grid.model()->setData(name, QStringLiteral("x"))) << "names are fixed";
    EXPECT_TRUE(grid.model()->setData(value, QStringLiteral("5")));
    EXPECT_EQ(grid.cell(1, 1), QStringLiteral("5"));
    EXPECT_EQ(grid.cell(0, 1), QStringLiteral("id"));
}

TEST_F(SqlPagesTest, PagesAddedByRaisingTheCountAreStoredAtClose) {
    auto w = makeWindow();
    // answers_ supplies the text the count dialog returns, so the menu command sets the count to 5
    // without a user. That gives 6 tabs, and pages 4 and 5 are the ones the test treats as added.
    answers_->inputAnswer = QStringLiteral("5");
    w->mnOptClick(w->mnSQLCnt);
    ASSERT_EQ(w->PC->count(), 6);
    closeWindow(*w);
    for (const int n : {4, 5})
        expectNewPageStored(n);
}

TEST_F(SqlPagesTest, PagesNeverShownHoldNoControlsAndWriteBackWhatTheyHeld) {
    // The store asks for 255 pages with page index 3 current. Only page 200 has values of its own,
    // and one of them, "letters", is a Word warp value that is no number.
    store(QStringLiteral("SQL Scripts count"), QStringLiteral("255"));
    store(QStringLiteral("Page index"), QStringLiteral("3"));
    store(QStringLiteral("SQL200 - Query"), QStringLiteral("select 200"));
    store(QStringLiteral("SQL200 - ParamCount"), QStringLiteral("1"));
    store(QStringLiteral("SQL200 - ParamNames"), QStringLiteral("Parameter\r\nn"));
    store(QStringLiteral("SQL200 - ParamValues"), QStringLiteral("Value\r\n7"));
    store(QStringLiteral("SQL200 - Word warp"), QStringLiteral("letters"));
    {
        auto w = makeWindow();
        closeWindow(*w); // the file in the form the window writes it
    }
    // Every page up to the count is in the file after the first run: what it
    // held, as it held it, and what a new page holds where it held nothing.
    const std::pair<const char *, const char *> page200[] = {
        {" - Query", "select 200"},          {" - ParamCount", "1"},
        {" - ParamNames", "Parameter\r\nn"}, {" - ParamValues", "Value\r\n7"},
        {" - Word warp", "letters"},         {" - Editable", "0"}};
    // Page 200's values are written back exactly as stored, "letters" included, and its missing
    // Editable gets the new-page "0".
    for (const auto &[suffix, text] : page200) {
        SCOPED_TRACE(suffix);
        EXPECT_EQ(stored(QStringLiteral("SQL200") + QLatin1String(suffix)).toString(),
                  QString::fromLatin1(text));
    }
    for (const int n : {2, 5, 255})
        expectNewPageStored(n);
    // Reads the whole settings file; an unreadable file gives empty bytes, which the check below
    // rejects.
    auto fileBytes = [this] {
        QFile file(settingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = fileBytes();
    ASSERT_FALSE(before.isEmpty());
    {
        auto w = makeWindow();
        // There are 256 tabs for 255 pages. Only the current page has its editor and grid built,
        // while every page already has its query.
        ASSERT_EQ(w->PC->count(), 256);
        EXPECT_EQ(w->findChildren<QsciScintilla *>().size(), 1) << "only the shown page's editor";
        EXPECT_EQ(w->findChildren<StringGrid *>().size(), 1);
        EXPECT_EQ(w->findChildren<da::Query *>().size(), 255) << "every page's query";
        closeWindow(*w);
    }
    // Equal bytes show that a second run rewrote nothing: pages that were never built save their
    // stored text unchanged.
    EXPECT_EQ(fileBytes(), before) << "pages never shown wrote back what they read";

    // A command reaching a page's control finds it, built from the page's
    // stored state.
    auto w = makeWindow();
    // Asking for page 200's grid builds that page from its stored state, which is why a second
    // editor exists afterwards.
    auto *grid = w->PageControl<StringGrid>("ParamGrid", 200);
    ASSERT_TRUE(grid);
    EXPECT_EQ(w->PageControl<QsciScintilla>("SQLScript", 200)->text(),
              QStringLiteral("select 200"));
    EXPECT_EQ(grid->columnTexts(1), (QStringList{QStringLiteral("Value"), QStringLiteral("7")}));
    EXPECT_EQ(w->findChildren<QsciScintilla *>().size(), 2);

    // Reached only after the window closed (an export finishing, say), a
    // page still finds its stored state.
    closeWindow(*w);
    // Page 201 has nothing stored, so its editor comes back with the new-page query "!".
    EXPECT_EQ(w->PageControl<QsciScintilla>("SQLScript", 201)->text(), QStringLiteral("!"));
}

} // namespace
} // namespace velmoor::workbench::test
