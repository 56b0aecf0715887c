// Strict Base64 (RFC 4648, standard alphabet) as the picture and annotation
// texts of both formats hold it. Tabs, line feeds, carriage returns and spaces
// between the characters are dropped; the rest must be a multiple of 4 long,
// hold only characters of the alphabet, and have "=" only in the one or two
// last places. An empty text decodes to no bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmoor::importers {

// Decodes a text that arrives in pieces, so that a large picture never has to
// be held whole.
class Base64Decoder {
public:
    // The most bytes one piece of text can give.
    static constexpr std::size_t room(std::size_t textSize) { return textSize / 4 * 3 + 3; }

    // Decodes the next piece to out, which has room(text.size()) bytes, and
    // returns the end of what it wrote; null when the text is not valid
    // Base64 (nothing more may be decoded then).
    char *decode(std::string_view text, char *out);

    // Whether the text may end after the pieces so far.
    bool complete() const { return filled_ == 0; }

private:
    std::uint8_t quad_[4] = {};
    int filled_ = 0;
    int pads_ = 0; // "=" seen; only more "=" may follow, in the same quad
};

// The bytes of a whole text; nothing (not an empty string) when it is not
// valid Base64.
std::optional<std::string> decodeBase64(std::string_view text);

} // namespace velmoor::importers
