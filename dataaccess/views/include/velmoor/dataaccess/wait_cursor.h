#pragma once

namespace velmoor::da {

// Lets the data-access layer show the wait cursor while a call runs and the
// session's hourglass switch is on. The grid model and the memo install it
// when they are made; a program that shows no views may call it itself.
void installWaitCursor();

} // namespace velmoor::da
