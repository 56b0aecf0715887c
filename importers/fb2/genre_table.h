// The genre table: FB2 genre codes and the texts the host receives for them,
// from the Genres section of the plug-in's settings file.
#pragma once

#include <profile/profile_file.h>

#include <string>
#include <string_view>
#include <vector>

namespace velmoor::importers::fb2 {

class GenreTable {
public:
    // Reads the section "Genres" as the profile functions answer it: each key
    // once, values trimmed and cut to 2047 characters, empty values left out.
    // A missing or unreadable file gives an empty table.
    static GenreTable load(const std::string &path);

    // The text for a code (ASCII letter case ignored), or nullptr.
    const std::string *find(std::string_view code) const;

private:
    std::vector<profile::ProfileEntry> entries_;
};

// The settings file beside the host's executable: plugins/carvolo.ini.
std::string settingsFilePath();

} // namespace velmoor::importers::fb2
