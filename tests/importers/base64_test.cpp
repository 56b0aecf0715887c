#include "documents.h"

#include <common/base64.h>

#include <gtest/gtest.h>

#include <optional>

using velmoor::importers::Base64Decoder;
using velmoor::importers::decodeBase64;

TEST(Base64, StrictDecoding) {
    struct Case {
        const char *text;
        std::optional<std::string> bytes;
    };
    const Case cases[] = {
        {"", std::string()},
        {" \r\n\t", std::string()},
        {"QQ==", std::string("A")},
        {"QUI=", std::string("AB")},
        {"QUJD", std::string("ABC")},
        {" QU\r\nJD\tQQ = = ", std::string("ABCA")},
        {"AAA=", std::string("\0\0", 2)},
        {"QQ=", std::nullopt},      // not a multiple of 4
        {"QUJDQ", std::nullopt},    // not a multiple of 4
        {"QQ=A", std::nullopt},     // data after padding
        {"Q===", std::nullopt},     // too much padding
        {"QQ==QUJD", std::nullopt}, // padding in the middle
        {"QU-D", std::nullopt},     // outside the alphabet
        {"QUJ\xC3\x90", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(decodeBase64(c.text), c.bytes) << '"' << c.text << '"';
}

TEST(Base64, EveryByteValueWithLineBreaks) {
    // All 256 byte values, encoded with line breaks.
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    const std::string text = velmoor::testing::base64(bytes);
    ASSERT_NE(text.find('\n'), std::string::npos);
    EXPECT_EQ(decodeBase64(text), bytes);
}

// Text that arrives in two pieces, cut anywhere (inside a quad, between "="
// signs, in a line break), decodes as the whole text does.
TEST(Base64, PiecesCutAnywhere) {
    for (const std::string text : {"QUJD\r\nQUI=", "QUJDQQ==", "QUJD QQ=A", "QUJDQ", "QU*D"}) {
        const std::optional<std::string> whole = decodeBase64(text);
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            const std::string_view first = std::string_view(text).substr(0, cut);
            const std::string_view second = std::string_view(text).substr(cut);
            std::string out(Base64Decoder::room(first.size()) + Base64Decoder::room(second.size()),
                            '\0');
            Base64Decoder decoder;
            char *end = decoder.decode(first, out.data());
            end = end ? decoder.decode(second, end) : nullptr;
            std::optional<std::string> pieces;
            if (end && decoder.complete())
                pieces = std::string(out.data(), end);
            EXPECT_EQ(pieces, whole) << text << " cut at " << cut;
        }
    }
}
