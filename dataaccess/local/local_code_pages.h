#pragma once

#include <QString>

#include <string>

namespace velmoor::da::detail {

// The code page of local table files that name none (a dBASE file without
// a language driver, a Paradox 3 table, one whose code page field is 0):
// the folder alias's LANGDRIVER entry when its folder holds the file, else
// the system code page. Kept per folder for the process, since every
// connection that reads the folder's files (the record counter's too) must
// read them alike.

// Sets (or, with an empty name, forgets) the code page of a folder's files:
// an iconv name ("CP866"), a bare number (866) or one of our own DOS code
// pages ("MAZOVIA"). False, and nothing set, for a name we cannot convert.
bool setFolderCodePage(const QString &folder, const QString &codePage);

// The code page for a file that names none.
std::string defaultCodePageFor(const QString &path);

} // namespace velmoor::da::detail
