// The posts of the window's grids and memos, watched as long calls.
#pragma once

#include <velmoor/dataaccess/post_runner.h>

class QTableView;
class QWidget;

namespace velmoor::workbench {

// Runs a post of view as a long call of the window the view is in: another
// session may hold the record, and the wait for it shows the busy bar after
// a moment and ends with Stop. A stopped post raises an Error that says the
// change was not saved. Outside the main window the post runs at once.
da::PostRunner watchedPost(QWidget *view);

// Called while a post of the grid's cell editor fails: once the view has
// closed that editor, it opens again on the same cell with the value the
// user typed, so that nothing typed is lost and Enter tries again.
void reopenFailedEdit(QTableView *grid);

} // namespace velmoor::workbench
