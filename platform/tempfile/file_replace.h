// Replacing a file in a folder that other users can write to (the shared
// temporary folder): the content goes into a new file created exclusively
// beside the target and is then renamed over it, so that a link planted under
// the target's name is replaced, never followed, and a reader never sees a
// half-written file.
#pragma once

#include <string>
#include <string_view>

namespace velmoor::tempfile {

// Writes bytes as the new content of path. False, with nothing left behind,
// when the file cannot be created, written or renamed.
bool replaceFile(const std::string &path, std::string_view bytes);

} // namespace velmoor::tempfile
