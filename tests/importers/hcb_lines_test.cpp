#include "documents.h"
#include "plugin_runner.h"

#include <scratch_folder.h>

#include <gtest/gtest.h>

#include <filesystem>

using velmoor::testing::base64;
using velmoor::testing::cp1251;
using velmoor::testing::hcb;
using velmoor::testing::ImportOutcome;
using velmoor::testing::ImportPlugin;
using velmoor::testing::kJpegBytes;
using velmoor::testing::ScratchFolder;

namespace {

struct Case {
    const char *name;
    std::string document;
    std::vector<std::string> lines;
};

} // namespace

TEST(HcbLines, LineTable) {
    const Case cases[] = {
        {"book properties in document order",
         hcb("<BookAuthor Main='0'>Main A</BookAuthor><BookAuthor>Other B</BookAuthor>"
             "<BookAuthor main=''/><Book-Title>Don't quote</Book-Title><Volume>2</Volume>"
             "<publisher>P</publisher><PubPlace>C</PubPlace><year>1999</year><isbn>1-2</isbn>"
             "<genre>\n  prose  \t</genre><Language>ru</Language><BBK>b</BBK><Pages>300</Pages>"
             "<UDK>u</UDK><PubOrg>o</PubOrg><Format>84x108</Format><Binding>hard</Binding>"
             "<Circulation>5000</Circulation><unknown>x</unknown>"),
         {"MainAuthor= Main A", "Author= Other B", "MainAuthor= ", "book-name=Don't quote",
          "Volume=2", "publisher=P", "City=C", "Year=1999", "isbn=1-2", "genre=prose", "lang=ru",
          "BBK=b", "Pages=300", "UDK=u", "PubOrg=o", "Format=84x108", "Binding=hard",
          "Circulation=5000"}},
        {"names in other letter case",
         hcb("<BOOKAUTHOR>X</BOOKAUTHOR><book-title>T</book-title><SERIE>S</SERIE>"),
         {"Author= X", "book-name=T", "Serie=S", "Volumes="}},
        {"series of the book and of units",
         hcb("<Serie Volumes='12'>Big series</Serie><Unit/><Unit><Serie>Inner</Serie>"
             "<SeriePos>4</SeriePos><Unit-Title>Second</Unit-Title></Unit>"),
         {"Serie=Big series", "Volumes=12", "LitSerie2=Inner", "Part2=4", "Unit2-title=Second"}},
        {"unit table",
         hcb("<Unit><Unit-Title>T</Unit-Title><Unit-Year>1900</Unit-Year><Type>novel</Type>"
             "<OriginLanguage>en</OriginLanguage><UnitAuthor>A</UnitAuthor>"
             "<StartPos>5</StartPos><EndPos>9</EndPos><Pages>x</Pages></Unit>"
             "<Unit><unit-title>U</unit-title><Unit-Title>U2</Unit-Title></Unit>"),
         {"Unit1-title=T", "Unit1-Year=1900", "Unit1-Type=novel", "OriginLanguage1=en",
          "UnitAuthor1=A", "StartPos1=5", "EndPos1=9", "Unit2-title=U", "Unit2-title=U2"}},
        {"annotation: Base64 of code-page text, ends trimmed",
         hcb("<info>" + base64("\r\n\tFirst line\r\nsecond \x01\r\n") +
             "</info>"
             "<info>not*base64</info><info/>"),
         {"annotation=First line\r\nsecond", "annotation="}},
        {"property outside the book is ignored",
         "<RiviVuredizoziBook><year>1</year><Book><year>2</year></Book>"
         "<Book><year>3</year></Book></RiviVuredizoziBook>",
         {"Year=2"}},
        {"book found below the root",
         "<RiviVuredizoziBook><x><book><isbn>9</isbn></book></x>"
         "</RiviVuredizoziBook>",
         {"isbn=9"}},
        {"no book element", "<RiviVuredizoziBook><year>1</year></RiviVuredizoziBook>", {}},
    };
    for (const Case &c : cases) {
        ScratchFolder folder;
        const ImportOutcome out = ImportPlugin::tessane().import(folder.write("b.hcb", c.document));
        EXPECT_EQ(out.status, 0) << c.name;
        EXPECT_EQ(out.lines, c.lines) << c.name;
    }
}

TEST(HcbLines, CodePageTextAndRawVolumes) {
    ScratchFolder folder;
    const std::string annotation = cp1251("Сборник повестей");
    const ImportOutcome out = ImportPlugin::tessane().import(folder.write(
        "b.hcb", "<?xml version='1.0' encoding='windows-1251'?><RiviVuredizoziBook><Book>" +
                     cp1251("<BookAuthor>Иванов</BookAuthor><Serie Volumes='Том 1'>Ряд</Serie>") +
                     "<info>" + base64(annotation) + "</info></Book></RiviVuredizoziBook>"));
    EXPECT_EQ(out.lines,
              (std::vector<std::string>{cp1251("Author= Иванов"), cp1251("Serie=Ряд"),
                                        cp1251("Volumes=Том 1"), "annotation=" + annotation}));
}

TEST(HcbLines, CoverIsWrittenWhateverItHolds) {
    ScratchFolder folder;
    const std::string cover = folder.file("cover.jpg");
    const ImportOutcome out = ImportPlugin::tessane().import(
        folder.write("b.hcb", hcb("<Cover>" + base64(kJpegBytes) + "</Cover><year>1</year>")));
    EXPECT_EQ(out.lines, (std::vector<std::string>{"cover=" + cover, "Year=1"}));
    EXPECT_EQ(ScratchFolder::read(cover), kJpegBytes);

    // Empty content: an empty file and the line. Invalid content: neither.
    const ImportOutcome empty =
        ImportPlugin::tessane().import(folder.write("e.hcb", hcb("<Cover>  </Cover>")));
    EXPECT_EQ(empty.lines, std::vector<std::string>{"cover=" + cover});
    EXPECT_EQ(ScratchFolder::read(cover), "");
    std::filesystem::remove(cover);
    const ImportOutcome invalid = ImportPlugin::tessane().import(
        folder.write("i.hcb", hcb("<Cover>QUJ</Cover><year>1</year>")));
    EXPECT_EQ(invalid.lines, std::vector<std::string>{"Year=1"});
    EXPECT_FALSE(std::filesystem::exists(cover));
}
