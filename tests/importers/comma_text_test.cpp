#include <comma_text.h>
#include <common/comma_text.h>

#include <gtest/gtest.h>

using velmoor::codepage::CodePage;
using velmoor::importers::toCommaText;

TEST(CommaText, QuotingAndJoining) {
    struct Case {
        std::vector<std::string> lines;
        std::string text;
    };
    const Case cases[] = {
        {{}, ""},
        {{"lang=ru", "date1=2005"}, "lang=ru,date1=2005"},
        {{"author= Last First"}, "\"author= Last First\""},
        {{"a=say \"hi\""}, "\"a=say \"\"hi\"\"\""},
        {{"a=1,2", "b=3"}, "\"a=1,2\",b=3"},
        {{"a=tab\there", "b=\x01", "c=\n"}, "\"a=tab\there\",\"b=\x01\",\"c=\n\""},
        {{"a=\xC6\xF3\xEA<br>'x'"}, "a=\xC6\xF3\xEA<br>'x'"},
        {{"cover=/tmp/my dir/cover.jpg"}, "\"cover=/tmp/my dir/cover.jpg\""},
        // Quotes at both ends of a line, and a bare line after a quoted one.
        {{"\"a=\"", "b=2"}, "\"\"\"a=\"\"\",b=2"},
    };
    const CodePage cp("CP1251");
    for (const Case &c : cases) {
        EXPECT_EQ(toCommaText(c.lines, cp), c.text);
        // The host's reading gives the lines back.
        EXPECT_EQ(velmoor::host::splitCommaText(c.text), c.lines) << c.text;
    }
}

TEST(CommaText, DoubleByteCharactersStayWhole) {
    const CodePage cp("CP932");
    // 0x83 0x5C is one character; its trail byte must not be split from it.
    EXPECT_EQ(toCommaText({"a=\x83\x5C"}, cp), "a=\x83\x5C");
    EXPECT_EQ(toCommaText({"a=\x83\x5C \"\x83\x5C\""}, cp), "\"a=\x83\x5C \"\"\x83\x5C\"\"\"");
}
