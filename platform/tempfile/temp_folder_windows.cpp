#include "tempfile/temp_folder.h"

#include <windows.h>

namespace velmoor::tempfile {

// GetTempPath already ends in a backslash; a path longer than the buffer or
// none at all means no usable folder.
std::string temporaryFolder() {
    char folder[MAX_PATH + 1];
    const DWORD n = GetTempPathA(sizeof folder, folder);
    if (n == 0 || n >= sizeof folder)
        return {};
    std::string out(folder, n);
    if (out.back() != '\\' && out.back() != '/')
        out += '\\';
    return out;
}

} // namespace velmoor::tempfile
