// A reader of Windows profile (INI) files that answers as the Windows profile
// functions do: names match ignoring letter case, keys and values are trimmed,
// a value in matching quotes loses them, lines are never cut, a line that
// starts with ";" is a comment, only the first section of a name and the
// first entry of a key count. Every INI file of the system is read with it.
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
    // Reads the file. A missing file reads as an empty one; so does a file
    // that is refused (not a regular file, too large, unreadable), which
    // error() then names.
    explicit ProfileFile(const std::string &path);
    // The same rules over text already in memory.
    static ProfileFile fromText(std::string_view text);

    // Why the file was refused, naming it; empty when it was read or is
    // missing.
    const std::string &error() const { return error_; }

    // Section names in file order, each once (its first spelling).
    std::vector<std::string> sectionNames() const;

    // The entries of a section in file order: each key once, with the value
    // of its first entry, uncut.
    std::vector<ProfileEntry> entries(std::string_view section) const;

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
    ProfileFile() = default;
    void parse(std::string_view text);

    struct Section {
        std::string name;
        std::vector<ProfileEntry> entries;
    };
    const Section *findSection(std::string_view name) const;

    std::vector<Section> sections_;
    std::string error_;
};

} // namespace velmoor::profile
