// Large book files for the import benchmark, written into a folder.
#pragma once

#include <cstddef>
#include <string>

namespace velmoor::bench {

struct LargeBook {
    std::string path;
    std::string coverBase64; // the cover's text as it stands in the file
};

// An FB2 file: a cover of coverBytes bytes as Base64 with a line break every
// 76 characters, and a body of about bodyBytes bytes of Cyrillic paragraphs.
LargeBook writeLargeFb2(const std::string &folder, std::size_t coverBytes, std::size_t bodyBytes);

// An HCB file: the same kind of cover, and units worth about unitBytes bytes.
LargeBook writeLargeHcb(const std::string &folder, std::size_t coverBytes, std::size_t unitBytes);

} // namespace velmoor::bench
