#pragma once

#include <QVariantList>

namespace velmoor::da {

// A remembered record of a data set. It carries the record's position and,
// where the data set has one, the record's key, so that a data set that was
// re-opened finds the same record again.
struct Bookmark {
    int row = -1;
    QVariantList key;

    bool isValid() const { return row >= 0; }
};

} // namespace velmoor::da
