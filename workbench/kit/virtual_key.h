// The key of a key press as the window's commands match it: a letter or
// digit key gives its Latin capital or digit (Qt::Key_A .. Qt::Key_Z,
// Qt::Key_0 .. Qt::Key_9) under any keyboard layout and with Caps Lock on
// or off, the way Windows' virtual-key codes name the keys. So Alt+E is the
// same key whether the layout types "e" or the Cyrillic "у" on it.
#pragma once

class QKeyEvent;

namespace velmoor::workbench {

// The key's command code: as above for letters and digits, else key().
int virtualKey(const QKeyEvent &event);
// The same from the parts of an event.
int virtualKey(int key, unsigned nativeScanCode);

} // namespace velmoor::workbench
