// Running the workbench's window, as Execute does.
#pragma once

namespace velmoor::workbench {

// Builds the main window, shows it modally and frees it when it is closed.
// Reports a failure on standard error instead of raising it into the host.
void runWorkbenchWindow();

} // namespace velmoor::workbench
