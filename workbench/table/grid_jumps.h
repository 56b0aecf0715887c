// Scrolling a grid far into a large result, watched as a long call.
#pragma once

class QTableView;

namespace velmoor::workbench {

class TAppBuilder;

// Scrolling far into a large result reads (or steps over) every record on
// the way. Done while the grid paints, that would hold the window with no
// way to stop it. So the rows a grid is about to show are read first, as a
// long call of window (the busy bar after a moment, Stop); a jump stopped
// or failed takes the grid back to the rows it showed before, which are in
// memory. A dragged thumb moves the rows when it is let go.
//
// A key that moves the current row (Ctrl+End, PageDown, Down held) moves
// the cursor of the data set with it, which may read every record on the
// way: the key is handled inside one long call, so that the cursor's move
// and the scroll that shows it are watched together and one Stop ends
// both; a stopped move leaves the grid on the cursor's own row.
void watchGridJumps(QTableView *grid, TAppBuilder *window);

} // namespace velmoor::workbench
