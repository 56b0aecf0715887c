// Running the active SQL page's script: comments stripped, parameter values
// from the grid bound (never pasted into the text), and the outcome shown on
// the page: the result tab, a green notice, or a red error report.

#include "window/app_builder.h"

#include "kit/dialogs.h"
#include "kit/editor_selection.h"
#include "kit/status_panels.h"
#include "kit/string_grid.h"
#include "window/outcome_box.h"
#include "scripts/comments.h"
#include "scripts/elapsed_time.h"

#include <velmoor/dataaccess/error.h>
#include <velmoor/dataaccess/field.h>
#include <velmoor/dataaccess/query.h>

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

namespace velmoor::workbench {

namespace {

const QColor kNoticeColour(0, 128, 0);
const QColor kErrorColour(255, 0, 0);
constexpr int kElapsedPanel = 3;

// The stripped text as the query's lines: it ends every line with CR LF,
// except where an unterminated block comment cut it short.
QStringList queryLines(const QString &stripped) {
    QStringList lines = stripped.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The preview: the query's text, then the grid rows that name one of its
// parameters. The line breaks after "Parameters:" and each value are LF CR,
// in that order, as the message always had them.
QString previewText(da::Query &query, const StringGrid &grid) {
    QString text;
    for (const QString &line : query.sql())
        text += line + QLatin1String("\r\n");
    if (grid.rowCount() >= 1)
        text += QLatin1String("\n\r\n\rParameters:\n\r");
    for (int row = 1; row < grid.rowCount(); ++row) {
        const QString name = grid.cell(0, row);
        if (query.findParam(name))
            text += QLatin1String("  ") + name + QLatin1String(" = ") + grid.cell(1, row) +
                    QLatin1String("\n\r");
    }
    return text;
}

// Each row on its own, in order, so that a later row of the same name wins
// and a row that cannot be bound leaves the others bound.
void bindParams(da::Query &query, const StringGrid &grid) {
    for (int row = 1; row < grid.rowCount(); ++row) {
        try {
            if (da::Param *param = query.findParam(grid.cell(0, row)))
                param->setAsString(grid.cell(1, row));
        } catch (...) {
        }
    }
}

} // namespace

void TAppBuilder::ExecuteSQL() {
    QElapsedTimer clock;
    clock.start();
    if (!CurQuery || !CurScript || !CurParamGrid || !CurErrors || !CurPages)
        return; // no SQL page to run
    // The shown data set is being written to a file; closing it now would
    // mix two data sets in one file.
    if (ExportRunning())
        return;
    // A value still being typed is the one the user sees: it is bound.
    CurParamGrid->commitEdit();
    da::Query &query = *CurQuery;
    query.close();
    query.setRequestLive(CurEditable && CurEditable->isChecked());
    // The selection only if there is one now: text typed over a selection
    // leaves none.
    const QString text = hasSelection(*CurScript) ? selectionText(*CurScript) : CurScript->text();
    query.setSql(queryLines(StripComments(text)));
    if (CurDebug && CurDebug->isChecked())
        dialogs().message(this, previewText(query, *CurParamGrid));
    bindParams(query, *CurParamGrid);

    const int resultIndex = CurResultSheet ? CurPages->indexOf(CurResultSheet) : -1;
    try {
        RunLong([&] { query.open(); });
        SB->setPanelText(kElapsedPanel, ElapsedText(clock.elapsed()));
        for (QAction *command : {mnRefresh, mnSaveData2File})
            command->setEnabled(true);
        for (QToolButton *command : {RefreshBtn, SaveDataBtn})
            command->setEnabled(true);
        FillResultControls();
        if (resultIndex >= 0)
            CurPages->setTabVisible(resultIndex, true);
        setOutcomeHeight(CurErrors, kOutcomeHidden);
        if (CurResultSheet)
            CurPages->setCurrentWidget(CurResultSheet);
    } catch (...) {
        // The layer never sets a help context on its errors, nor does anything
        // else that can fail here: the number is always 0.
        constexpr int helpContext = 0;
        const QString message = errorText(std::current_exception());
        if (message == QLatin1String(da::kNoCursorMessage)) {
            showOutcome(CurErrors, kOutcomeNotice, kNoticeColour,
                        {QStringLiteral("SQL Executed sucsessfully. No result returned.")});
        } else {
            QStringList lines{QStringLiteral("Error \u2116 ") + QString::number(helpContext)};
            // A message of several lines adds several lines.
            lines += message.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
            showOutcome(CurErrors, kOutcomeError, kErrorColour, lines);
        }
        if (resultIndex >= 0)
            CurPages->setTabVisible(resultIndex, false);
        if (CurScriptSheet)
            CurPages->setCurrentWidget(CurScriptSheet);
        SB->setPanelText(kElapsedPanel, ElapsedText(clock.elapsed()));
    }
}

void TAppBuilder::FillResultControls() {
    if (!CurQuery || !CurMemoCombo || !CurFindCombo)
        return;
    // Filled in code: the combos' handlers are for the user's choices.
    const QSignalBlocker quietMemo(CurMemoCombo);
    const QSignalBlocker quietFind(CurFindCombo);
    CurMemoCombo->clear();
    CurFindCombo->clear();
    for (int i = 0; i < CurQuery->fieldCount(); ++i) {
        const da::Field &field = CurQuery->field(i);
        const bool memo = field.dataType() == da::ftBlob || field.dataType() == da::ftMemo;
        (memo ? CurMemoCombo : CurFindCombo)->addItem(field.name());
    }
    const bool memos = CurMemoCombo->count() > 0;
    if (memos)
        CurMemoCombo->setCurrentIndex(0);
    if (CurFindCombo->count() > 0)
        CurFindCombo->setCurrentIndex(0);
    if (CurDisplayMemo) {
        CurDisplayMemo->setEnabled(memos);
        CurDisplayMemo->setVisible(memos);
    }
    CurMemoCombo->setVisible(memos);
    if (CurWordWarp)
        CurWordWarp->setVisible(memos);
}

} // namespace velmoor::workbench
