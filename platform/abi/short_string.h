// Length-prefixed 8-bit strings of the plug-in boundary: byte 0 the length,
// then the characters, no terminator.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmoor::abi {

// Writes the length byte and at most min(limit, 255) characters of text into
// buffer; the bytes after them stay as they were.
void writeShortString(unsigned char *buffer, std::string_view text, std::uint8_t limit = 255);

// Reads a length-prefixed string back.
std::string readShortString(const unsigned char *buffer);

} // namespace velmoor::abi
