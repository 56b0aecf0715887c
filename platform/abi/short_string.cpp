#include "short_string.h"

#include <algorithm>
#include <cstring>

namespace velmoor::abi {

void writeShortString(unsigned char *buffer, std::string_view text, std::uint8_t limit) {
    if (!buffer)
        return;
    const std::size_t n = std::min<std::size_t>(text.size(), limit);
    buffer[0] = static_cast<unsigned char>(n);
    std::memcpy(buffer + 1, text.data(), n);
}

std::string readShortString(const unsigned char *buffer) {
    return std::string(reinterpret_cast<const char *>(buffer) + 1, buffer[0]);
}

} // namespace velmoor::abi
