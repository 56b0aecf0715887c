// The user's hands: clicks land on the control under the pointer and keys
// on the control with the focus, through the event loop, so that a test
// meets what the user meets (editors that open on a click, keys that travel
// up from a control that ignores them, rows that a click cannot make
// current). The window must be shown and active.
#pragma once

#include <QString>
#include <Qt>

class QAbstractItemView;
class QAction;
class QListWidget;
class QMenu;
class QMenuBar;
class QTabWidget;
class QWidget;

namespace velmoor::workbench {
class StringGrid;
}

namespace velmoor::workbench::test {

// Shows the window and waits until it is the active one; false if it never is.
bool showActive(QWidget &window);

// A left click on the cell (column, row) of a table or list view.
void clickCell(QAbstractItemView &view, int column, int row);
// A left click on a row of a list.
void clickRow(QListWidget &list, int row);

// A left click on a tab of a tab control.
void clickTab(QTabWidget &tabs, int index);
// Opens the menu from the menu bar and clicks the item in it.
void chooseMenuItem(QMenuBar &bar, QMenu &menu, QAction &item);

// Keys typed into whatever has the focus.
void typeKeys(const QString &text);
void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Clicks a value cell of the parameter grid and types over it, the cell's
// editor left open (no Enter).
void typeIntoValueCell(StringGrid &grid, int row, const QString &text);
// The same, ended with Enter as the user settles a value.
void enterValue(StringGrid &grid, int row, const QString &text);

} // namespace velmoor::workbench::test
