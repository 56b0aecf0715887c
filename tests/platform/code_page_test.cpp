#include <codepage/code_page.h>

#include <gtest/gtest.h>

#include <iconv.h>

using velmoor::codepage::CodePage;

TEST(CodePage, Cp1251RoundTripAndMissingCharacters) {
    const CodePage cp("CP1251");
    EXPECT_EQ(cp.fromUnicode("Жук"), "\xC6\xF3\xEA");
    EXPECT_EQ(cp.toUnicode("\xC6\xF3\xEA"), "Жук");
    // One "?" per character the code page lacks, whatever its UTF-8 length;
    // no transliteration (é would otherwise become e).
    EXPECT_EQ(cp.fromUnicode("caf\xC3\xA9 \xE4\xB8\xAD\xF0\x9F\x98\x80!"), "caf? ?"
                                                                           "?!");
    // Broken UTF-8 costs one "?" per byte and the rest still converts.
    EXPECT_EQ(cp.fromUnicode("a\xFF\xC3"
                             "b"),
              "a??b");
    EXPECT_EQ(cp.fromUnicode("\xD0"), "?");
    // 0x98 is not defined in windows-1251.
    EXPECT_EQ(cp.toUnicode("a\x98z"), "a?z");
}

TEST(CodePage, CharactersOfAMultibyteCodePage) {
    const CodePage cp("CP932");
    // 0x83 0x5C is one character whose trail byte is "\" in ASCII.
    const std::string text = "a\x83\x5C"
                             "b\x83";
    EXPECT_EQ(cp.charLength(text, 0), 1u);
    EXPECT_EQ(cp.charLength(text, 1), 2u);
    EXPECT_EQ(cp.charLength(text, 3), 1u);
    EXPECT_EQ(cp.charLength(text, 4), 1u); // a lead byte cut off at the end
    EXPECT_EQ(cp.fromUnicode("\xE3\x82\xBD"), "\x83\x5C");

    const CodePage single("CP1251");
    EXPECT_EQ(single.charLength("\xC6\x5C", 0), 1u);
}

TEST(CodePage, LargeTextConvertsWhole) {
    const CodePage cp("CP1251");
    std::string utf8;
    for (int i = 0; i < 100000; ++i)
        utf8 += "Ёж ";
    const std::string text = cp.fromUnicode(utf8);
    ASSERT_EQ(text.size(), 300000u);
    EXPECT_EQ(cp.toUnicode(text), utf8);
}

TEST(CodePage, DefaultsToCp1251AndFollowsTheEnvironment) {
    ::unsetenv("VELMOOR_CODEPAGE");
    EXPECT_EQ(velmoor::codepage::systemCodePageName(), "CP1251");
    ::setenv("VELMOOR_CODEPAGE", "CP1252", 1);
    EXPECT_EQ(velmoor::codepage::systemCodePageName(), "CP1252");
    EXPECT_EQ(CodePage().fromUnicode("\xC3\xA9"), "\xE9");
    ::unsetenv("VELMOOR_CODEPAGE");
}

// The single-byte tables answer as iconv does for every character.
TEST(CodePage, TablesAgreeWithIconv) {
    for (const char *name : {"CP1251", "CP1252", "CP1253"}) {
        const CodePage cp(name);
        iconv_t cd = iconv_open(name, "UTF-8");
        ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
        for (char32_t c = 0x80; c < 0x10000; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            std::string utf8;
            if (c < 0x800) {
                utf8 += static_cast<char>(0xC0 | (c >> 6));
            } else {
                utf8 += static_cast<char>(0xE0 | (c >> 12));
                utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            }
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
            char out[8];
            char *in = utf8.data(), *o = out;
            std::size_t inLeft = utf8.size(), outLeft = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            const bool converts = iconv(cd, &in, &inLeft, &o, &outLeft) != std::size_t(-1);
            const std::string expected = converts ? std::string(out, o) : "?";
            ASSERT_EQ(cp.fromUnicode(utf8), expected) << name << " U+" << std::hex << unsigned(c);
            if (converts) {
                ASSERT_EQ(cp.toUnicode(expected), utf8) << name << " U+" << std::hex << unsigned(c);
            }
        }
        iconv_close(cd);
    }
}

// windows-1258 holds some letters back until it knows whether a combining
// mark follows, and writes others as a letter and a mark.
TEST(CodePage, StatefulVietnameseCodePage) {
    const CodePage cp("CP1258");
    EXPECT_EQ(cp.toUnicode("caf\xE9 abc"), "café abc");
    EXPECT_EQ(cp.fromUnicode("café Việt 中"), "caf\xE9 Vi\xEA\xF2t ?");
}

// The DOS code pages iconv lacks: a letter of each direction, a byte they
// share with code page 437, and a character they cannot hold, which never
// becomes another letter.
TEST(CodePage, MazoviaAndKamenickyByOurOwnTables) {
    struct Case {
        const char *codePage;
        std::string bytes;
        const char *text;
    };
    const Case cases[] = {
        {"MAZOVIA", "\x86\x92\x9C\xA2\xA7\x8E", "ąłŁóżÄ"},
        {"KAMENICKY", "\x80\x87\x9B\xA8\xAE\xB3", "ČčŠš«│"},
    };
    for (const Case &c : cases) {
        const CodePage cp(c.codePage);
        EXPECT_EQ(cp.name(), c.codePage);
        EXPECT_FALSE(cp.isMultibyte());
        EXPECT_EQ(cp.toUnicode(c.bytes), c.text) << c.codePage;
        EXPECT_EQ(cp.fromUnicode(c.text), c.bytes) << c.codePage;
        EXPECT_EQ(cp.fromUnicode("€"), "?") << c.codePage;
        EXPECT_TRUE(CodePage::isKnown(c.codePage));
    }
    EXPECT_FALSE(CodePage::isKnown("NO-SUCH-PAGE"));
}
