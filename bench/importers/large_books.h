// Large book files for the import benchmark, written into a folder.
#pragma once

#include <cstddef>
#include <string>

namespace velmoor::bench {

struct LargeBook {
    std::string path;
    std::string coverOpen, coverClose; // what stands around the cover's text
};

// The cover's Base64 text as it stands in the book's file.
std::string readCoverText(const LargeBook &book);

// Where the books of a folder are.
LargeBook largeFb2(const std::string &folder);
LargeBook largeHcb(const std::string &folder);

// An FB2 file: a cover of coverBytes bytes as Base64 with a line break every
// 76 characters, and a body of about bodyBytes bytes of Cyrillic paragraphs.
void writeLargeFb2(const LargeBook &book, std::size_t coverBytes, std::size_t bodyBytes);

// An HCB file: the same kind of cover, and units worth about unitBytes bytes.
void writeLargeHcb(const LargeBook &book, std::size_t coverBytes, std::size_t unitBytes);

} // namespace velmoor::bench
