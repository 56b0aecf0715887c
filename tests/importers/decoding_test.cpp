#include "documents.h"
#include "plugin_runner.h"

#include <scratch_folder.h>

#include <gtest/gtest.h>

using velmoor::testing::cp1251;
using velmoor::testing::ImportOutcome;
using velmoor::testing::ImportPlugin;
using velmoor::testing::ScratchFolder;

// The same title, stored in the ways a book file can hold it, reaches the
// host as the same windows-1251 text.
TEST(Decoding, EveryEncodingGivesCodePageText) {
    struct Case {
        const char *name;
        std::string bytes;
        std::string title; // the title line as the host receives it
    };
    const std::string body =
        "<FictionBook><description><title-info><book-title>Жук и café</book-title>"
        "</title-info><publish-info/></description></FictionBook>";
    std::string utf16 = "\xFF\xFE";
    for (char32_t c : std::u32string(U"<FictionBook><description><title-info><book-title>Жук"
                                     U"</book-title></title-info><publish-info/></description>"
                                     U"</FictionBook>")) {
        utf16 += static_cast<char>(c & 0xFF);
        utf16 += static_cast<char>(c >> 8);
    }
    const Case cases[] = {
        {"windows-1251 file", "<?xml version=\"1.0\" encoding=\"windows-1251\"?>" + cp1251(body),
         cp1251("Unit1-title=Жук и caf?")},
        {"UTF-8 declared", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + body,
         cp1251("Unit1-title=Жук и caf?")},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + body, cp1251("Unit1-title=Жук и caf?")},
        {"UTF-8 with BOM and another declared name",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"windows-1251\"?>" + body,
         cp1251("Unit1-title=Жук и caf?")},
        // Without BOM or UTF-8 declaration every byte is a code-page character.
        {"undeclared UTF-8 bytes", body,
         "Unit1-title=" + std::string("\xD0\x96\xD1\x83\xD0\xBA") + " \xD0\xB8 caf\xC3\xA9"},
        {"UTF-16 with BOM", utf16, cp1251("Unit1-title=Жук")},
    };
    for (const Case &c : cases) {
        ScratchFolder folder;
        const ImportOutcome out = ImportPlugin::carvolo().import(folder.write("b.fb2", c.bytes));
        EXPECT_EQ(out.status, 0) << c.name;
        EXPECT_EQ(out.lines, std::vector<std::string>{c.title}) << c.name;
    }
}
