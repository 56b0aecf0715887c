#include "profile/profile_file.h"

#include "profile/regular_file.h"

#include <codepage/ascii_case.h>

namespace velmoor::profile {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Windows drops one pair of matching quotes around a value.
std::string_view unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

} // namespace

ProfileFile::ProfileFile(const std::string &path) {
    RegularFileText file = readRegularFile(path);
    error_ = std::move(file.error);
    parse(file.text);
}

ProfileFile ProfileFile::fromText(std::string_view text) {
    ProfileFile file;
    file.parse(text);
    return file;
}

void ProfileFile::parse(std::string_view text) {
    // A byte-order mark is not part of the first line.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    Section *current = nullptr;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line = trim(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            const std::string_view name =
                trim(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1));
            sections_.push_back(Section{std::string(name), {}});
            current = &sections_.back();
            continue;
        }
        if (!current)
            continue;
        // A line without "=" is a key without a value, as Windows lists it.
        const std::size_t eq = line.find('=');
        const std::string_view key = trim(line.substr(0, eq));
        const std::string_view value =
            eq == std::string_view::npos ? std::string_view() : unquote(trim(line.substr(eq + 1)));
        if (key.empty())
            continue;
        current->entries.push_back(ProfileEntry{std::string(key), std::string(value)});
    }
}

std::vector<std::string> ProfileFile::sectionNames() const {
    std::vector<std::string> names;
    for (const auto &s : sections_)
        if (findSection(s.name) == &s) // a repeated section does not count
            names.push_back(s.name);
    return names;
}

std::vector<ProfileEntry> ProfileFile::entries(std::string_view section) const {
    std::vector<ProfileEntry> out;
    const Section *s = findSection(section);
    if (!s)
        return out;
    for (const auto &e : s->entries) {
        bool seen = false;
        for (const auto &o : out)
            seen = seen || codepage::equalsIgnoreAsciiCase(o.key, e.key);
        if (!seen)
            out.push_back(e);
    }
    return out;
}

const ProfileFile::Section *ProfileFile::findSection(std::string_view name) const {
    for (const auto &s : sections_)
        if (codepage::equalsIgnoreAsciiCase(s.name, name))
            return &s;
    return nullptr;
}

std::vector<std::string> ProfileFile::keyNames(std::string_view section,
                                               std::size_t bufferSize) const {
    std::vector<std::string> names;
    const Section *s = findSection(section);
    if (!s || bufferSize < 2)
        return names;
    // The listing ends in an extra zero byte, so one byte of the buffer is
    // never available to names.
    std::size_t room = bufferSize - 1;
    for (const auto &e : s->entries) {
        bool seen = false;
        for (const auto &n : names)
            seen = seen || codepage::equalsIgnoreAsciiCase(n, e.key);
        if (seen)
            continue;
        if (e.key.size() + 1 > room) {
            // Windows cuts the last name to what fits.
            if (room > 1)
                names.push_back(e.key.substr(0, room - 1));
            break;
        }
        names.push_back(e.key);
        room -= e.key.size() + 1;
    }
    return names;
}

std::string ProfileFile::value(std::string_view section, std::string_view key,
                               std::size_t maxLength) const {
    const Section *s = findSection(section);
    if (!s)
        return {};
    for (const auto &e : s->entries)
        if (codepage::equalsIgnoreAsciiCase(e.key, key))
            return e.value.substr(0, maxLength);
    return {};
}

} // namespace velmoor::profile
