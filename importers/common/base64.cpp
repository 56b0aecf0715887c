#include "common/base64.h"

#include <array>
#include <cstdint>

namespace velmoor::importers {

namespace {

constexpr std::uint8_t kSkip = 0xFE;    // a blank between the characters
constexpr std::uint8_t kInvalid = 0xFF; // outside the alphabet
constexpr std::uint8_t kPad = 0xFD;     // "="

constexpr std::array<std::uint8_t, 256> makeTable() {
    std::array<std::uint8_t, 256> t{};
    for (auto &v : t)
        v = kInvalid;
    const char *alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::uint8_t i = 0; i < 64; ++i)
        t[static_cast<unsigned char>(alphabet[i])] = i;
    t['\t'] = t['\n'] = t['\r'] = t[' '] = kSkip;
    t['='] = kPad;
    return t;
}

constexpr std::array<std::uint8_t, 256> kTable = makeTable();

} // namespace

std::optional<std::string> decodeBase64(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3);
    std::uint8_t quad[4];
    int filled = 0;
    int pads = 0; // "=" seen; only more "=" may follow, in the same quad
    for (unsigned char c : text) {
        const std::uint8_t v = kTable[c];
        if (v == kSkip)
            continue;
        if (v == kInvalid)
            return std::nullopt;
        if (v == kPad) {
            // "=" may stand only in the third or fourth place of a quad.
            if (filled < 2)
                return std::nullopt;
            ++pads;
        } else if (pads > 0) {
            return std::nullopt;
        }
        quad[filled++] = v == kPad ? 0 : v;
        if (filled < 4)
            continue;
        const std::uint32_t bits = (std::uint32_t(quad[0]) << 18) | (std::uint32_t(quad[1]) << 12) |
                                   (std::uint32_t(quad[2]) << 6) | std::uint32_t(quad[3]);
        const char bytes[3] = {static_cast<char>(bits >> 16), static_cast<char>(bits >> 8),
                               static_cast<char>(bits)};
        out.append(bytes, 3 - pads);
        filled = 0;
        if (pads > 0)
            pads = 3; // the text must end here; marks "after the padding"
    }
    if (filled != 0)
        return std::nullopt;
    return out;
}

} // namespace velmoor::importers
