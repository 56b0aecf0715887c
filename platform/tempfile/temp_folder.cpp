/*
 * Returns the standard library's temporary folder ending in exactly one slash, or an empty string
 * on error.
 */
#include "tempfile/temp_folder.h"

#include <filesystem>
#include <system_error>

namespace velmoor::tempfile {

std::string temporaryFolder() {
    std::error_code ec;
    std::string folder = std::filesystem::temp_directory_path(ec).string();
    if (ec || folder.empty())
        return {};
    // A lone "/" is kept, so the root stays "/".
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace velmoor::tempfile
