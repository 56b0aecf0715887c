// Page switching: the current-page references follow the shown page, the
// data source shows that page's data set, and the commands that depend on
// the page are enabled or disabled.

#include "app_builder.h"

#include "table/data_views.h"
#include "kit/string_grid.h"
#include "sql/page_names.h"
#include "sql/sql_page.h"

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
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>

namespace velmoor::workbench {

void TAppBuilder::PCChange() {
    // A value still being typed on the page being left belongs to it.
    if (CurParamGrid)
        CurParamGrid->commitEdit();
    // The page of a running export stays shown until it ends, so that DS
    // keeps the data set being written.
    if (ExportRunning()) {
        if (PC->currentIndex() != exportPage_) {
            const QSignalBlocker block(PC);
            PC->setCurrentIndex(exportPage_);
        }
        return;
    }
    const int N = PC->currentIndex();
    // The shown page's controls, built when it is first shown; on the Table
    // page the script references stay on SQL page 1.
    SqlPage *page = Page(N > 0 ? N : 1);
    if (page)
        page->build();
    if (N > 0 && page) {
        CurQuery = page->q;
        CurScript = page->SQLScript;
        CurErrors = page->Errors;
        CurParamGrid = page->ParamGrid;
        CurEditable = page->cbEditable;
        CurDebug = page->cbDebug;
        CurScriptSheet = page->tsScript;
        CurResultSheet = page->tsResult;
        CurPages = page->pcSQL;
        CurExecBtn = page->btnExecScript;
        CurHelpBtn = page->btnHelpSQL;
        CurFilterEdit = page->Filter;
        CurFindEdit = page->FindEdit;
        CurFindCombo = page->FindCombo;
        CurFilterBtn = page->btnFilter;
        CurMemoCombo = page->MemoCombo;
        CurDisplayMemo = page->cbDisplayMemo;
        CurWordWarp = page->cbWordWarp;
        CurDBMemo = page->DBMemo;
        bindDataGrid(page->DBGrid, DS);
        DS->setDataSet(CurQuery);
        // Before the window is visible the editor cannot take the focus;
        // that is of no matter.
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
        CurParamGrid = page ? page->ParamGrid : nullptr;
        CurScript = page ? page->SQLScript : nullptr;
        CurErrors = page ? page->Errors : nullptr;
        CurExecBtn = page ? page->btnExecScript : nullptr;
        CurHelpBtn = page ? page->btnHelpSQL : nullptr;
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
