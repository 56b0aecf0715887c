#include "documents.h"
#include "plugin_runner.h"

#include <scratch_folder.h>

#include <gtest/gtest.h>

using velmoor::testing::cp1251;
using velmoor::testing::fb2;
using velmoor::testing::ImportOutcome;
using velmoor::testing::ImportPlugin;
using velmoor::testing::ScratchFolder;

namespace {

ImportOutcome importFb2(const std::string &document) {
    ScratchFolder folder;
    return ImportPlugin::carvolo().import(folder.write("book.fb2", document));
}

std::string titleInfo(std::string_view inner) {
    return "<title-info>" + std::string(inner) + "</title-info>";
}

// A publish-info of its own keeps the fallback book-name line out of cases
// that are not about it.
const std::string kNoPublishing = "<publish-info/>";

struct Case {
    const char *name;
    std::string document;
    std::vector<std::string> lines;
};

} // namespace

// The genre table of this test program (plugins/carvolo.ini beside it) maps
// sf, det_classic (quoted), Sf_Fantasy; adventure has an empty value.
TEST(Fb2Lines, LineTable) {
    const Case cases[] = {
        {"complete author",
         fb2(titleInfo("<author><first-name>Lev</first-name><middle-name>N</middle-name>"
                       "<last-name>Tolstoy</last-name></author>") +
             kNoPublishing),
         {"author= Tolstoy Lev N"}},
        {"nickname only",
         fb2(titleInfo("<author><nickname>Nick</nickname></author>") + kNoPublishing),
         {"author="}},
        {"empty first name keeps its blank",
         fb2(titleInfo("<author><first-name/><middle-name>M</middle-name>"
                       "<last-name>L</last-name></author><author><first-name></first-name>"
                       "</author>") +
             kNoPublishing),
         {"author= L  M", "author= "}},
        {"names as written, genre exact",
         fb2(titleInfo("<Author><last-name>A</last-name></Author><TRANSLATOR><last-name>T"
                       "</last-name></TRANSLATOR><Genre>sf</Genre><Lang>ru</Lang>") +
             kNoPublishing),
         {"Author= A", "TRANSLATOR= T"}},
        {"document order of the title block",
         fb2(titleInfo("<genre>sf</genre><author><last-name>A1</last-name></author>"
                       "<translator><last-name>T</last-name></translator><genre>det_classic"
                       "</genre><author><last-name>A2</last-name></author>") +
             kNoPublishing),
         {"genre=Science fiction", "author= A1", "translator= T", "genre=Classical detective",
          "author= A2"}},
        {"genre codes: padded, case, unknown, empty value",
         fb2(titleInfo("<genre>\n  sf_fantasy \t</genre><genre>SF</genre><genre>unknown</genre>"
                       "<genre>adventure</genre><genre/>") +
             kNoPublishing),
         {"genre=Fantasy", "genre=Science fiction"}},
        {"sequences",
         fb2(titleInfo("<sequence name='Saga' number='3'/><sequence/>"
                       "<sequence NAME='Upper' Number='7'/>") +
             kNoPublishing),
         {"LitSerie1=Saga", "Part1=3", "LitSerie1=", "Part1=", "LitSerie1=Upper", "Part1=7"}},
        {"title, languages, date",
         fb2(titleInfo("<book-title>Title</book-title><lang>ru</lang><src-lang>en</src-lang>"
                       "<date value='2001-01-01'>2001</date><keywords>k</keywords>") +
             kNoPublishing),
         {"Unit1-title=Title", "lang=ru", "src-lang=en", "date1=2001"}},
        {"annotation",
         fb2(titleInfo("<annotation>own text<p>One</p><empty-line/><p>Two <b>bold</b></p>"
                       "<poem><stanza><v>verse</v></stanza></poem></annotation>"
                       "<annotation></annotation>") +
             kNoPublishing),
         {"annotation=One<br><br>Two <br>", "annotation="}},
        {"value text rules",
         fb2(titleInfo("<book-title>A &amp; B &#x3C; &quot;C&quot;</book-title>"
                       "<lang><!--x-->ru</lang><date><![CDATA[2001]]></date>") +
             kNoPublishing),
         {"Unit1-title=A & B < \"C\"", "lang=", "date1="}},
        {"publishing data",
         fb2(titleInfo("<book-title>Ignored here</book-title>"),
             "<publish-info><Book-Name>Don't Panic</Book-Name><publisher>P</publisher>"
             "<CITY>C</CITY><year>1999</year><isbn>1-2</isbn><sequence name='x'/>"
             "</publish-info>"),
         {"Unit1-title=Ignored here", "Book-Name='Don''t Panic'", "publisher=P", "CITY=C",
          "year=1999", "isbn=1-2"}},
        {"publish-info with only a publisher",
         fb2(titleInfo("<book-title>T</book-title>") +
             "<publish-info><publisher>P</publisher></publish-info>"),
         {"Unit1-title=T", "publisher=P"}},
        {"book name from the title",
         fb2(titleInfo("<book-title>It's 'here'</book-title>")),
         {"Unit1-title=It's 'here'", "book-name='It''s ''here'''"}},
        {"no title at all", fb2(titleInfo("<lang>ru</lang>")), {"lang=ru"}},
        {"no title-info", fb2("<publish-info><year>2000</year></publish-info>"), {"year=2000"}},
        {"no description", fb2("", "<body><p>text</p></body>"), {}},
    };
    for (const Case &c : cases) {
        const ImportOutcome out = importFb2(c.document);
        EXPECT_EQ(out.status, 0) << c.name;
        EXPECT_EQ(out.lines, c.lines) << c.name;
    }
}

TEST(Fb2Lines, TextReachesTheHostInTheCodePage) {
    const ImportOutcome out =
        importFb2(fb2(titleInfo("<author><first-name>Лев</first-name><last-name>Толстой</last-name>"
                                "</author><book-title>Война и мир — 中</book-title>")));
    EXPECT_EQ(out.lines, (std::vector<std::string>{cp1251("author= Толстой Лев"),
                                                   cp1251("Unit1-title=Война и мир — ?"),
                                                   cp1251("book-name='Война и мир — ?'")}));
    EXPECT_EQ(out.resultText, cp1251("\"author= Толстой Лев\",\"Unit1-title=Война и мир — ?\","
                                     "\"book-name='Война и мир — ?'\""));
}
