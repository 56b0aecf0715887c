// A message box with one OK button and no owner window.
#pragma once

#include <string>

namespace velmoor::messagebox {

// Shows text under caption (8-bit text in the system code page): the host's
// message-box function when its executable offers one; otherwise on Windows
// a real message box, elsewhere a line on standard error.
void showMessageBox(const std::string &text, const std::string &caption, bool foreground);

} // namespace velmoor::messagebox
