// The data grid and memo views that show the window's data source.
#pragma once

class QTableView;
class QWidget;

namespace velmoor::da {
class DataSource;
class DbMemo;
} // namespace velmoor::da

namespace velmoor::workbench {

// A grid over the source, with bold titles, taking the focus only on a click.
QTableView *makeDataGrid(da::DataSource *source, QWidget *parent);
// A memo over the source, collapsed to 1 pixel wide, wrapping or not.
da::DbMemo *makeDataMemo(da::DataSource *source, bool wordWrap, QWidget *parent);

} // namespace velmoor::workbench
