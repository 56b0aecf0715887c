#include <codepage/code_page.h>

#include <gtest/gtest.h>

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
