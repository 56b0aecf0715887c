// Script files on disk: UTF-8 text without a byte-order mark. A script
// written by the Windows build of the workbench is in the system's 8-bit code
// page; one that is not valid UTF-8 is read in that code page, so that it
// opens with its letters intact (and is saved as UTF-8 from then on).
#pragma once

#include <QString>

namespace velmoor::workbench {

// The text of the file at path. Only a regular file of at most 16 MB is
// read (a FIFO or a device named by mistake must not hang the window); a
// leading byte-order mark is dropped. Raises da::Error naming the file.
QString readScriptFile(const QString &path);

// Replaces the file at path by text as UTF-8 without a byte-order mark. The
// old file stays whole until the new one is complete. Raises da::Error
// naming the file.
void writeScriptFile(const QString &path, const QString &text);

} // namespace velmoor::workbench
