// The data grid and memo views that show the window's data source.
#pragma once

class QTableView;
class QWidget;

namespace velmoor::da {
class DataSource;
class DbMemo;
} // namespace velmoor::da

namespace velmoor::workbench {

// A grid with bold titles, taking the focus only on a click; bound to the
// source at once, or (source nullptr) later by bindDataGrid.
QTableView *makeDataGrid(da::DataSource *source, QWidget *parent);
// Binds a grid made without a source; does nothing to a bound grid.
void bindDataGrid(QTableView *grid, da::DataSource *source);
// A memo over the source, collapsed to 1 pixel wide, wrapping or not.
da::DbMemo *makeDataMemo(da::DataSource *source, bool wordWrap, QWidget *parent);

} // namespace velmoor::workbench
