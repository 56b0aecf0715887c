// A reader of Windows profile (INI) files that answers as the Windows profile
// functions do: names match ignoring letter case, keys and values are trimmed,
// a value in matching quotes loses them, lines are never cut, only the first
// section of a name and the first entry of a key count.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmoor::profile {

struct ProfileEntry {
    std::string key;
    std::string value;
};

class ProfileFile {
public:
    // Reads the file; a missing or unreadable file reads as an empty one.
    explicit ProfileFile(const std::string &path);

    // The key names of a section, as the key-name listing gives them: each
    // key once (first spelling), in file order, cut where their names and a
    // zero byte after each no longer fit into bufferSize bytes.
    std::vector<std::string> keyNames(std::string_view section,
                                      std::size_t bufferSize = 16384) const;

    // The value of a key, cut to maxLength characters; the empty string when
    // the section or the key is missing.
    std::string value(std::string_view section, std::string_view key,
                      std::size_t maxLength = 2047) const;

private:
    struct Section {
        std::string name;
        std::vector<ProfileEntry> entries;
    };
    const Section *findSection(std::string_view name) const;

    std::vector<Section> sections_;
};

} // namespace velmoor::profile
