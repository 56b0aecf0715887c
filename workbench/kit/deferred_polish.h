// Polishing (the style's look for each control) waits for a control's first
// showing: the pages of the window that the user never opens never pay for it.
#pragma once

namespace velmoor::workbench {

// Withdraws the polish requests waiting in the event queue, those of the
// controls just built among them. Qt polishes every control before it is
// first shown or measured, so nothing is lost. Left waiting, the requests of
// hundreds of pages would make every later event posted to a new control
// slower: Qt compares it with all the events still waiting. One pass over the
// queue; withdrawing them control by control would itself be quadratic.
void deferPendingPolish();

} // namespace velmoor::workbench
