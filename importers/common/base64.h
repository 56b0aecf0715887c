// Strict Base64 (RFC 4648, standard alphabet) as the picture and annotation
// texts of both formats hold it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmoor::importers {

// Decodes text after dropping every tab, line feed, carriage return and space.
// Nothing (not an empty string) when the rest is not a multiple of 4 long,
// holds a character outside the alphabet, or has "=" anywhere but in the one
// or two last places. An empty text decodes to no bytes.
std::optional<std::string> decodeBase64(std::string_view text);

} // namespace velmoor::importers
