// Filtering the shown data set by an expression and jumping to the first
// record whose field begins with a value. One set of handlers serves the
// Table page and every SQL page's Result tab: they reach the shown page only
// through the current-page references and the data set of DS.

#include "window/app_builder.h"

#include "kit/dialogs.h"

#include <velmoor/dataaccess/data_set.h>
#include <velmoor/dataaccess/data_source.h>
#include <velmoor/dataaccess/error.h>

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

namespace velmoor::workbench {

namespace {

const QString kSetFilter = QStringLiteral("SET FILTER");
const QString kDropFilter = QStringLiteral("DROP FILTER");

// The data set the shared commands act on; raises like the layer does for a
// page that shows none, so the user reads why nothing happened.
da::DataSet &shownDataSet(const da::DataSource &source) {
    if (!source.dataSet())
        throw da::Error(QStringLiteral("No data set is shown on this page"));
    return *source.dataSet();
}

} // namespace

void TAppBuilder::FilterEditKeyPress(QObject *, QChar key) {
    // Only Enter acts; the key itself goes on to the edit unchanged.
    if (key == QChar(13))
        SetFilter();
}

void TAppBuilder::FindEditKeyPress(QObject *, QChar key) {
    if (key == QChar(13))
        FindIT();
}

void TAppBuilder::SetFilter() {
    // A filter change re-reads the data set: not while it is being written.
    if (ExportRunning() || !CurFilterBtn || !CurFilterEdit)
        return;
    da::DataSet &ds = shownDataSet(*DS);
    if (CurFilterBtn->text() == kSetFilter) {
        ds.setFilter(CurFilterEdit->text());
        // A rejected expression raises here, before the caption changes,
        // so the button still offers to set a filter.
        if (!ds.filtered())
            RunLong([&] { ds.setFiltered(true); });
        CurFilterBtn->setText(kDropFilter);
    } else {
        // The expression stays on the data set; the next "SET FILTER"
        // replaces it.
        if (ds.filtered())
            RunLong([&] { ds.setFiltered(false); });
        CurFilterBtn->setText(kSetFilter);
    }
}

void TAppBuilder::ChangeFindField() {
    if (!CurFilterEdit || !CurFindCombo)
        return;
    // Ready for the user to type a value and apply it as a filter.
    CurFilterEdit->setText(CurFindCombo->currentText() + QLatin1Char('='));
}

void TAppBuilder::FindIT() {
    // Locate moves the cursor: not while an export walks the data set.
    if (ExportRunning() || !CurFindEdit || !CurFindCombo)
        return;
    const QString value = CurFindEdit->text();
    if (value.isEmpty()) {
        dialogs().message(this, QStringLiteral("There is nothing to find !"));
        return;
    }
    // From the first record in the current order and filter every time,
    // case-sensitive, matching the beginning of the field's text.
    bool found = false;
    RunLong([&] {
        found = shownDataSet(*DS).locate(CurFindCombo->currentText(), value, da::loPartialKey);
    });
    if (!found)
        dialogs().message(this, QStringLiteral("There is no matches !"));
}

} // namespace velmoor::workbench
