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

char *Base64Decoder::decode(std::string_view text, char *dst) {
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const auto *end = p + text.size();
    // The state is worked on in locals: the bytes written through dst could
    // otherwise alias it and cost a reload per quad.
    int filled = filled_, pads = pads_;
    std::uint8_t quad[4] = {quad_[0], quad_[1], quad_[2], quad_[3]};
    auto emit = [&](std::uint32_t bits, int count) {
        const char bytes[3] = {static_cast<char>(bits >> 16), static_cast<char>(bits >> 8),
                               static_cast<char>(bits)};
        for (int i = 0; i < count; ++i)
            *dst++ = bytes[i];
    };
    while (p < end) {
        // Most of a picture is whole quads of the alphabet between line
        // breaks: take those four at a time.
        while (filled == 0 && pads == 0 && end - p >= 4) {
            const std::uint32_t a = kTable[p[0]], b = kTable[p[1]], c = kTable[p[2]],
                                d = kTable[p[3]];
            if ((a | b | c | d) >= 64)
                break;
            const std::uint32_t bits = (a << 18) | (b << 12) | (c << 6) | d;
            dst[0] = static_cast<char>(bits >> 16);
            dst[1] = static_cast<char>(bits >> 8);
            dst[2] = static_cast<char>(bits);
            dst += 3;
            p += 4;
        }
        if (p == end)
            break;
        const std::uint8_t v = kTable[*p++];
        if (v == kSkip)
            continue;
        if (v == kInvalid)
            return nullptr;
        if (v == kPad) {
            // "=" may stand only in the third or fourth place of a quad.
            if (filled < 2)
                return nullptr;
            ++pads;
        } else if (pads > 0) {
            return nullptr;
        }
        quad[filled++] = v == kPad ? 0 : v;
        if (filled < 4)
            continue;
        emit((std::uint32_t(quad[0]) << 18) | (std::uint32_t(quad[1]) << 12) |
                 (std::uint32_t(quad[2]) << 6) | std::uint32_t(quad[3]),
             3 - pads);
        filled = 0;
        if (pads > 0)
            pads = 3; // the text must end here
    }
    filled_ = filled;
    pads_ = pads;
    for (int i = 0; i < filled; ++i)
        quad_[i] = quad[i];
    return dst;
}

std::optional<std::string> decodeBase64(std::string_view text) {
    std::string out(Base64Decoder::room(text.size()), '\0');
    Base64Decoder decoder;
    const char *end = decoder.decode(text, out.data());
    if (!end || !decoder.complete())
        return std::nullopt;
    out.resize(static_cast<std::size_t>(end - out.data()));
    return out;
}

} // namespace velmoor::importers
