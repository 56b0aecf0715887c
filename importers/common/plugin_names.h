// GetName and GetType as an import plug-in answers them.
#pragma once

#include <cstdint>
#include <string_view>

namespace velmoor::importers {

// Index 0: the file extension with its dot; 1: the description. Any other
// index leaves the buffer as it was.
void answerImportName(unsigned char *result, std::uint8_t index, std::string_view extension,
                      std::string_view description);

} // namespace velmoor::importers
