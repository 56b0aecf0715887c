// Polishing (the style's look for each control) waits for a control's first
// showing: the pages of the window that the user never opens never pay for it.
#pragma once

class QWidget;

namespace velmoor::workbench {

// Withdraws the polish requests that building root and its descendants
// posted. Qt polishes every control before it is first shown or measured,
// so nothing is lost. Left waiting, the requests of hundreds of pages would
// make every later event posted to a new control slower: Qt compares it with
// all the events still waiting.
void deferPolish(QWidget *root);

} // namespace velmoor::workbench
