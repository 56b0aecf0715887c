/*
 * Loads FB2 genre codes and their host texts from the Genres section of the plug-in's settings
 * file. Lookups scan the entries in order, ignoring ASCII letter case, and the first match wins.
 */
#include "genre_table.h"

#include <common/text_rules.h>
#include <process/main_executable.h>

namespace velmoor::importers::fb2 {

GenreTable GenreTable::load(const std::string &path) {
    GenreTable table;
    const profile::ProfileFile file(path);
    for (const std::string &key : file.keyNames("Genres")) {
        std::string value = file.value("Genres", key);
        // An empty value is left out, so that code behaves like an unknown one.
        if (!value.empty())
            table.entries_.push_back({key, std::move(value)});
    }
    return table;
}

const std::string *GenreTable::find(std::string_view code) const {
    for (const auto &e : entries_)
        if (equalsIgnoreAsciiCase(e.key, code))
            return &e.value;
    return nullptr;
}

std::string settingsFilePath() {
    const std::string folder = process::mainExecutableFolder();
    // No separator is added, and an unknown executable folder gives an empty path.
    return folder.empty() ? std::string() : folder + "plugins/carvolo.ini";
}

} // namespace velmoor::importers::fb2
