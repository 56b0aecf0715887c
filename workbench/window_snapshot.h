// A picture of the workbench's window without its modal loop, for
// screenshots and documentation.
#pragma once

#include <QImage>

namespace velmoor::workbench {

// Builds the window from the settings store and the alias file, shows the
// page of that index (the stored page when it is -1), and returns what the
// window looks like. The window is freed without its close handling, so the
// settings store is left as it was. Needs a QApplication.
QImage snapshotWindow(int pageIndex = -1);

} // namespace velmoor::workbench
