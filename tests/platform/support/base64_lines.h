// Base64 with a line break after every 76 characters, as e-book writers
// produce it: the picture text of the test and benchmark books.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmoor::testing {

inline std::string base64Lines(std::string_view bytes) {
    static const char *alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve(bytes.size() / 3 * 4 + bytes.size() / 57 + 8);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
        if (n > 1)
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (n > 2)
            v |= static_cast<unsigned char>(bytes[i + 2]);
        for (std::size_t k = 0; k < 4; ++k)
            out += k <= n ? alphabet[(v >> (18 - 6 * k)) & 63] : '=';
        if ((i / 3 + 1) % 19 == 0) // 19 groups of 4 make a 76-character line
            out += '\n';
    }
    return out;
}

} // namespace velmoor::testing
