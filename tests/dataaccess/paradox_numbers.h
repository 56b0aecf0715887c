#pragma once

#include <QString>

namespace velmoor::da::test {

// Writes with pxlib a Paradox table of TITLE (A20) and N (long integer)
// holding "row i" / i for i from 1 to n, in code page 1252, at `path`.
// The damaged-file tests of the layer and of the window start from it.
void writeParadoxNumbers(const QString &path, int n);

} // namespace velmoor::da::test
