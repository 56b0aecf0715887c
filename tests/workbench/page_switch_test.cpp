// Page switching: the current-page references, the data source and the
// enabled commands follow the shown page.
#include "workbench_fixture.h"

#include "kit/string_grid.h"
#include "window/app_builder.h"

#include <velmoor/dataaccess/data_source.h>
#include <velmoor/dataaccess/query.h>
#include <velmoor/dataaccess/table.h>

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

namespace velmoor::workbench::test {
namespace {

// Each test starts from a new window with two SQL pages on the SQLite alias "Lib". named looks up
// a child object by its objectName.
class PageSwitchTest : public WorkbenchTest {
protected:
    void SetUp() override {
        WorkbenchTest::SetUp();
        useSqliteAlias(QStringLiteral("Lib"));
        store(QStringLiteral("SQL Scripts count"), QStringLiteral("2"));
        w = makeWindow();
    }
    QObject *named(const char *name) const { return w->findChild<QObject *>(QLatin1String(name)); }
    std::unique_ptr<TAppBuilder> w;
};

// A fresh window shows page 0. The SQL-only references are empty, while the editor, error, grid
// and button references already point at page 1's widgets.
TEST_F(PageSwitchTest, TheTablePageAfterCreationLeavesThePageReferencesEmpty) {
    EXPECT_EQ(w->DS->dataSet(), w->Table);
    EXPECT_FALSE(w->CurQuery);
    EXPECT_FALSE(w->CurEditable);
    EXPECT_FALSE(w->CurDebug);
    EXPECT_FALSE(w->CurScriptSheet);
    EXPECT_FALSE(w->CurResultSheet);
    EXPECT_FALSE(w->CurPages);
    EXPECT_EQ(w->CurScript.data(), named("SQLScript1"));
    EXPECT_EQ(w->CurErrors.data(), named("Errors1"));
    EXPECT_EQ(w->CurParamGrid.data(), named("ParamGrid1"));
    EXPECT_EQ(w->CurExecBtn.data(), named("btnExecScript1"));
    EXPECT_EQ(w->CurHelpBtn.data(), named("btnHelpSQL1"));
    EXPECT_EQ(w->CurFilterEdit.data(), w->TableFilterEdit);
    EXPECT_EQ(w->CurDBMemo.data(), w->TableDBMemo);

    // No table open: every command that needs one is off.
    EXPECT_FALSE(w->RefreshBtn->isEnabled());
    EXPECT_FALSE(w->mnRefresh->isEnabled());
    EXPECT_FALSE(w->SaveDataBtn->isEnabled());
    EXPECT_FALSE(w->mnSaveData2File->isEnabled());
    EXPECT_FALSE(w->TableFindBtn->isEnabled());
    EXPECT_FALSE(w->TableFilterBtn->isEnabled());
    // On the table page the SQL menu is off and the Table menu is on. Execute is off because
    // nothing is connected yet.
    EXPECT_FALSE(w->mnSQL->menuAction()->isEnabled());
    EXPECT_TRUE(w->mnTable->menuAction()->isEnabled());
    EXPECT_FALSE(w->mnExecute->isEnabled()) << "not connected";
    EXPECT_FALSE(w->CurExecBtn->isEnabled());
}

// Going back to page 0 keeps the query, sheets and tab widget of the last SQL page shown. The
// editor and button references go back to page 1.
TEST_F(PageSwitchTest, SwitchingFromPageTwoToTheTablePageKeepsTheSqlOnlyReferences) {
    w->PC->setCurrentIndex(2);
    EXPECT_EQ(w->CurQuery.data(), named("q2"));
    EXPECT_EQ(w->DS->dataSet(), named("q2"));
    EXPECT_EQ(w->CurScript.data(), named("SQLScript2"));
    EXPECT_EQ(w->CurFilterEdit.data(), named("Filter2"));
    EXPECT_EQ(w->CurWordWarp.data(), named("cbWordWarp2"));
    EXPECT_TRUE(w->mnSQL->menuAction()->isEnabled());
    EXPECT_FALSE(w->mnTable->menuAction()->isEnabled());

    w->PC->setCurrentIndex(0);
    // Each QPointer is cast to QObject* so that they can all sit in one initializer list.
    for (QObject *kept :
         {static_cast<QObject *>(w->CurQuery.data()), static_cast<QObject *>(w->CurEditable.data()),
          static_cast<QObject *>(w->CurDebug.data()),
          static_cast<QObject *>(w->CurScriptSheet.data()),
          static_cast<QObject *>(w->CurResultSheet.data()),
          static_cast<QObject *>(w->CurPages.data())})
        ASSERT_TRUE(kept && kept->objectName().endsWith(QLatin1Char('2'))) << "kept on page 2";
    EXPECT_EQ(w->CurScript.data(), named("SQLScript1"));
    EXPECT_EQ(w->CurErrors.data(), named("Errors1"));
    EXPECT_EQ(w->CurParamGrid.data(), named("ParamGrid1"));
    EXPECT_EQ(w->CurExecBtn.data(), named("btnExecScript1"));
    EXPECT_EQ(w->CurHelpBtn.data(), named("btnHelpSQL1"));
    // The data source returns to the table whatever page was shown before.
    EXPECT_EQ(w->DS->dataSet(), w->Table);
}

TEST_F(PageSwitchTest, CommandsFollowTheDataSetOfTheShownPage) {
    w->ConnectBtnClick();
    w->Table->setDatabaseName(QStringLiteral("Lib"));
    w->Table->setTableName(QStringLiteral("books"));
    w->Table->open();
    // The table is opened directly rather than through the box, so PCChange is called to make the
    // commands read the new state.
    w->PCChange();
    EXPECT_TRUE(w->RefreshBtn->isEnabled());
    EXPECT_TRUE(w->mnSaveData2File->isEnabled());
    EXPECT_TRUE(w->TableFindBtn->isEnabled());
    EXPECT_TRUE(w->TableFilterEdit->isEnabled());

    // The page's query never ran: nothing to refresh there.
    w->PC->setCurrentIndex(1);
    // Refresh and save follow the data set of the shown page, which here is page 1's query, not
    // the table.
    EXPECT_FALSE(w->RefreshBtn->isEnabled());
    EXPECT_FALSE(w->SaveDataBtn->isEnabled());
    // Find stays on because it follows the table, which is still open.
    EXPECT_TRUE(w->TableFindBtn->isEnabled()) << "the table is still open";
    EXPECT_TRUE(w->mnExecute->isEnabled());
    EXPECT_TRUE(w->CurExecBtn->isEnabled());
    EXPECT_TRUE(w->CurHelpBtn->isEnabled());

    w->PC->setCurrentIndex(2);
    // Once connected, the execute button is on for page 2 as well as page 1.
    EXPECT_TRUE(w->CurExecBtn->isEnabled()) << "after connecting every page can execute";
}

} // namespace
} // namespace velmoor::workbench::test
