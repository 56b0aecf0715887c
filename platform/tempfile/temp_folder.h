// The user's temporary folder as the system reports it.
#pragma once

#include <string>

namespace velmoor::tempfile {

// The temporary folder followed by one path separator ($TMPDIR, else /tmp;
// on Windows GetTempPath), or the empty string when the system names no
// usable folder.
std::string temporaryFolder();

} // namespace velmoor::tempfile
