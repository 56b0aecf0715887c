#include <codepage/encoding_names.h>
#include <codepage/text_decoding.h>

#include <gtest/gtest.h>

using velmoor::codepage::decodeToUtf8;
using velmoor::codepage::findEncoding;
using velmoor::codepage::namedEncodings;

TEST(EncodingNames, FoundByAnyOfTheirNamesIgnoringCase) {
    struct Case {
        const char *name;
        unsigned codePage; // 0: not found
    };
    const Case cases[] = {
        {"koi8-r", 20866},         {"KOI8-R", 20866},      {"Koi8R", 20866},
        {"ibm866", 866},           {"CP866", 866},         {"866", 866},
        {"iso-8859-5", 28595},     {"ISO_8859-5", 28595},  {"cp1251", 1251},
        {"x-cp1251", 1251},        {"Windows-1251", 1251}, {"shift_jis", 932},
        {"utf8", 65001},           {"UTF-16BE", 1200},     {"cp125", 0},
        {"windows-1251 ", 0},      {"koi8-r cp866", 0},    {"", 0},
        {"x-no-such-encoding", 0},
    };
    for (const Case &c : cases) {
        const auto *e = findEncoding(c.name);
        EXPECT_EQ(e ? e->windowsCodePage : 0u, c.codePage) << c.name;
    }
}

// Each 8-bit or double-byte encoding of the table can be converted here and
// keeps the markup of a document as it is; a wrong iconv name in the table
// would make its books unreadable.
TEST(EncodingNames, EveryEncodingDecodesMarkup) {
    const std::string markup = "<?xml version=\"1.0\"?><a b='c'>&amp; d</a>";
    for (const auto &e : namedEncodings()) {
        if (e.windowsCodePage == velmoor::codepage::kUtf16CodePage)
            continue; // recognised from the bytes, never decoded by name
        std::string utf8;
        ASSERT_TRUE(decodeToUtf8(e, markup, utf8)) << e.iconvName;
        EXPECT_EQ(utf8, markup) << e.iconvName;
    }
}

TEST(TextDecoding, UndefinedBytesCostOneReplacementEach) {
    struct Case {
        const char *encoding;
        std::string bytes;
        std::string utf8;
    };
    const std::string fffd = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"koi8-r", "\xEF \xD0\xD2\xCF\xC7\xD2\xC1\xCD\xCD\xC5", "О программе"},
        {"cp866", "\x8E \xAF\xE0\xAE", "О про"},
        {"iso-8859-5", "\xBE \xDF\xE0\xDE", "О про"},
        {"windows-1252", "a\x80\x81z", "a€" + fffd + "z"},
        {"windows-1251", "\x98\x98", fffd + fffd},
        // Shift_JIS: a lead byte with a trail byte that is "\" in ASCII, a
        // lead byte with a trail byte that cannot follow it (the "<" stays),
        // and a lead byte cut off at the end.
        {"shift_jis", "\x83\x5C<\x83<\x83", "ソ<" + fffd + "<" + fffd},
        {"us-ascii", "a\xE9z", "a" + fffd + "z"},
    };
    for (const Case &c : cases) {
        std::string utf8 = "old content";
        ASSERT_TRUE(decodeToUtf8(*findEncoding(c.encoding), c.bytes, utf8)) << c.encoding;
        EXPECT_EQ(utf8, c.utf8) << c.encoding;
    }
}
