// Page switching: the current-page references follow the shown page, the
// data source shows that page's data set, and the commands that depend on
// the page are enabled or disabled.

#include "app_builder.h"

#include "data_views.h"
#include "kit/string_grid.h"
#include "page_names.h"

#include <velmoor/dataaccess/data_source.h>
#include <velmoor/dataaccess/db_memo.h>
#include <velmoor/dataaccess/query.h>
#include <velmoor/dataaccess/table.h>

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>

namespace velmoor::workbench {

void TAppBuilder::PCChange() {
    namespace pn = pagenames;
    const int N = PC->currentIndex();
    if (N > 0) {
        CurQuery = PageControl<da::Query>(pn::kQuery, N);
        CurScript = PageControl<QsciScintilla>(pn::kScript, N);
        CurErrors = PageControl<QTextEdit>(pn::kErrors, N);
        CurParamGrid = PageControl<StringGrid>(pn::kParamGrid, N);
        CurEditable = PageControl<QCheckBox>(pn::kEditable, N);
        CurDebug = PageControl<QCheckBox>(pn::kDebug, N);
        CurScriptSheet = PageControl<QWidget>(pn::kScriptSheet, N);
        CurResultSheet = PageControl<QWidget>(pn::kResultSheet, N);
        CurPages = PageControl<QTabWidget>(pn::kPages, N);
        CurExecBtn = PageControl<QToolButton>(pn::kExecScript, N);
        CurHelpBtn = PageControl<QToolButton>(pn::kHelpSql, N);
        CurFilterEdit = PageControl<QLineEdit>(pn::kFilter, N);
        CurFindEdit = PageControl<QLineEdit>(pn::kFindEdit, N);
        CurFindCombo = PageControl<QComboBox>(pn::kFindCombo, N);
        CurFilterBtn = PageControl<QToolButton>(pn::kFilterBtn, N);
        CurMemoCombo = PageControl<QComboBox>(pn::kMemoCombo, N);
        CurDisplayMemo = PageControl<QCheckBox>(pn::kDisplayMemo, N);
        CurWordWarp = PageControl<QCheckBox>(pn::kWordWarp, N);
        CurDBMemo = PageControl<da::DbMemo>(pn::kDBMemo, N);
        if (auto *grid = PageControl<QTableView>(pn::kDBGrid, N))
            bindDataGrid(grid, DS);
        DS->setDataSet(CurQuery);
        // Before the window is visible the editor cannot take the focus;
        // that is of no matter.
        if (CurScript)
            CurScript->setFocus();
    } else {
        DS->setDataSet(Table);
        CurFindCombo = TableFindCombo;
        CurFindEdit = TableFindEdit;
        CurFilterEdit = TableFilterEdit;
        CurMemoCombo = TableMemoCombo;
        CurDisplayMemo = TableDisplayMemo;
        CurWordWarp = TableWordWarp;
        CurDBMemo = TableDBMemo;
        CurFilterBtn = TableFilterBtn;
        CurParamGrid = PageControl<StringGrid>(pn::kParamGrid, 1);
        CurScript = PageControl<QsciScintilla>(pn::kScript, 1);
        CurErrors = PageControl<QTextEdit>(pn::kErrors, 1);
        CurExecBtn = PageControl<QToolButton>(pn::kExecScript, 1);
        CurHelpBtn = PageControl<QToolButton>(pn::kHelpSql, 1);
    }
    ApplyEnabling();
}

void TAppBuilder::ApplyEnabling() {
    const bool shownOpen = DS->dataSet() && DS->dataSet()->active();
    mnRefresh->setEnabled(shownOpen);
    RefreshBtn->setEnabled(shownOpen);
    mnSaveData2File->setEnabled(shownOpen);
    SaveDataBtn->setEnabled(shownOpen);

    const bool connected = Connected();
    if (CurExecBtn)
        CurExecBtn->setEnabled(connected);
    if (CurHelpBtn)
        CurHelpBtn->setEnabled(connected);
    mnExecute->setEnabled(connected);

    const bool tableOpen = Table->active();
    TableFindBtn->setEnabled(tableOpen);
    TableFilterBtn->setEnabled(tableOpen);
    TableFindEdit->setEnabled(tableOpen);
    TableFilterEdit->setEnabled(tableOpen);

    const bool sqlPage = PC->currentIndex() > 0;
    mnSQL->menuAction()->setEnabled(sqlPage);
    mnTable->menuAction()->setEnabled(!sqlPage);
}

} // namespace velmoor::workbench
