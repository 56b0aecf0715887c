#pragma once

#include <QFlags>

namespace velmoor::da {

// Options of DataSet::locate, as in the original layer.
enum LocateOption {
    loCaseInsensitive = 0x1, // compare without regard to letter case
    loPartialKey = 0x2,      // the field's text only has to begin with the value
};
Q_DECLARE_FLAGS(LocateOptions, LocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(LocateOptions)

} // namespace velmoor::da
