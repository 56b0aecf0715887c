#pragma once

#include <QString>

namespace velmoor::da::detail {

// Checks a Paradox data file's header and block chain before pxlib reads
// it: pxlib follows the chain without a bound, so one wrong byte (a block
// number, a key) can make it loop for good. The walk here is bounded by the
// file's size: every block number lies inside the file, no block is visited
// twice, the used part of every block lies inside the file, and the records
// of the chain are the records the header counts. The blocks are read as
// pxlib will read them, decrypted with the header's key. False with the
// reason (not naming the file) when the file is damaged.
bool checkParadoxStructure(const QString &path, QString &why);

} // namespace velmoor::da::detail
