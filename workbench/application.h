// The Qt application the workbench's window needs.
#pragma once

class QApplication;

namespace velmoor::workbench {

// The host's QApplication, or one of the library's own, made at the first
// call and kept while the library is loaded (so that the data-access
// session, which outlives the window, keeps working). Without a display it
// falls back to the offscreen platform instead of aborting the host.
// Answers nullptr when the process has a non-GUI application object, which
// cannot host a window.
QApplication *ensureApplication();
// After a window of the library ran: arranges that the library's own
// application (if it made one) is deleted at exit or unload while Qt still
// works. Its post routines close the data-access session's databases.
void arrangeApplicationTeardown();

} // namespace velmoor::workbench
