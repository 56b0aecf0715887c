#include "param_grid.h"

#include "kit/splitter_share.h"
#include "kit/string_grid.h"
#include "scripts/param_markers.h"

#include <limits>

namespace velmoor::workbench {

const char *const kParameterHeading = "Parameter";
const char *const kValueHeading = "Value";

namespace {

constexpr int kOpenWidth = 206;

} // namespace

void setUpParamGrid(StringGrid *grid) {
    grid->setColumnCount(2);
    grid->setFixedRows(0);
    grid->setFixedCols(1);
    grid->setEditing(true);
    grid->setDefaultRowHeight(15);
    grid->setColumnWidth(0, 75);
    grid->setColumnWidth(1, 125);
}

void writeParamHeading(StringGrid *grid) {
    grid->setCell(0, 0, QString::fromLatin1(kParameterHeading));
    grid->setCell(1, 0, QString::fromLatin1(kValueHeading));
}

void collapseParamGrid(StringGrid *grid) {
    grid->setMinimumWidth(0);
    grid->setMaximumWidth(1);
    setSplitterShare(grid, 1);
}

void openParamGrid(StringGrid *grid) {
    grid->setMaximumWidth(QWIDGETSIZE_MAX);
    setSplitterShare(grid, kOpenWidth);
}

void rebuildParamGrid(StringGrid *grid, const QString &editorText) {
    // The heading row is whatever the grid shows there now.
    QStringList names{grid->cell(0, 0)};
    QStringList values{grid->cell(1, 0)};
    const QStringList found = ParamMarkers(editorText);
    if (found.isEmpty()) {
        grid->setFixedRows(0);
        grid->setRows(1);
        collapseParamGrid(grid);
    } else {
        // Only rows below the heading give values: a marker that happens to
        // be called like the heading ("parameter") keeps what was typed too.
        values += CarriedValues(grid->columnTexts(0), grid->columnTexts(1), found);
        names += found;
        grid->setRows(int(qMin<qsizetype>(names.size(), std::numeric_limits<int>::max())));
        grid->setFixedRows(1);
        openParamGrid(grid);
    }
    grid->setColumnTexts(0, names);
    grid->setColumnTexts(1, values);
}

} // namespace velmoor::workbench
