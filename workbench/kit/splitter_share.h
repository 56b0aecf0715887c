// A pane's share of the two-pane splitter it sits in: the collapsed or open
// parameter grid beside the editor, the outcome box under it.
#pragma once

class QWidget;

namespace velmoor::workbench {

// Gives pane size pixels of its splitter and the other pane the rest. Before
// the splitter is laid out the proportions are what counts; nothing happens
// when pane is not in a splitter of two panes.
void setSplitterShare(QWidget *pane, int size);

} // namespace velmoor::workbench
