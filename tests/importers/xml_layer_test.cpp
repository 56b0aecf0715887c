#include <common/xml_document.h>
#include <common/xml_wellformed.h>
#include <scratch_folder.h>

#include <gtest/gtest.h>

#include <optional>

using velmoor::codepage::CodePage;
using velmoor::importers::XmlDocument;
using velmoor::importers::XmlNode;
using velmoor::testing::ScratchFolder;

namespace {

class XmlLayer : public ::testing::Test {
protected:
    // Loads bytes as a file; nullopt-like: the document stays unloaded.
    bool load(std::string_view bytes) { return doc.load(folder.write("doc.xml", bytes).c_str()); }

    ScratchFolder folder;
    CodePage cp{"CP1251"};
    XmlDocument doc{cp};
};

std::vector<std::string> names(const std::vector<XmlNode> &nodes) {
    std::vector<std::string> out;
    for (const XmlNode &n : nodes)
        out.push_back(std::string(n.name()) + ":" + std::string(n.valueText()));
    return out;
}

} // namespace

TEST_F(XmlLayer, AcceptsOnlyWellFormedDocumentsWithOneTopLevelElement) {
    struct Case {
        std::string bytes;
        bool loads;
    };
    const Case cases[] = {
        {"", false},
        {"just some text", false},
        {"<a>", false},
        {"<a></b>", false},
        {"<a/><b/>", false},
        {"<a/>text after", false},
        {"text before<a/>", false},
        {std::string("\x00\x00\xFE\xFF\x00\x00\x00<", 8), false}, // UCS-4
        {"\x4C\x6F\xA7\x94\x93\x40", false},                      // EBCDIC "<?xml "
        {"<a/>", true},
        {"<?xml version='1.0'?>\n<!--before--><a>x</a>\n<!--after-->\n", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(load(c.bytes), c.loads) << c.bytes;
    EXPECT_FALSE(doc.load(nullptr));
    EXPECT_FALSE(doc.load(""));
    EXPECT_FALSE(doc.load(folder.path().c_str())); // a folder is no file
}

// What XML 1.0 calls not well-formed is refused even where a lenient parser
// would read on; what looks alike but is sound still loads.
TEST_F(XmlLayer, RefusesWhatXmlCallsNotWellFormed) {
    struct Case {
        std::string bytes;
        bool loads;
    };
    const Case cases[] = {
        {"<a>&FBReaderVersion;</a>", false}, // an entity no DTD declares
        {"<a>fish & chips</a>", false},      // a bare '&'
        {"<a>&amp</a>", false},              // a reference without its ';'
        {"<a>&#0;</a>", false},              // U+0000
        {"<a>&#x0;</a>", false},
        {"<a>&#xD800;</a>", false},   // a surrogate
        {"<a>&#x110000;</a>", false}, // beyond Unicode
        {"<a>&#99999999999999999999;</a>", false},
        {"<a>&#;</a>", false},
        {"<a b='1' b='2'/>", false},       // an attribute twice
        {"<a x:b='1' x:b=\"2\"/>", false}, // prefixed, too
        {"<a b='x<y'/>", false},           // '<' in an attribute value
        {"<a b='&nbsp;'/>", false},
        {"<a b='x & y'/>", false},
        {std::string("\xFF\xFE<\0a\0>\0&\0x\0;\0<\0/\0a\0>\0", 20), false}, // UTF-16
        {"<a b='1' B='2' c:b='3'>&amp;&lt;&gt;&apos;&quot;&#65;&#x42;&#x10FFFF;</a>", true},
        {"<a b='x > y &amp; &#9;'>a > b</a>", true},
        {"<a><![CDATA[ & < &undeclared; ]]><!-- & < --><?pi & < ?></a>", true},
        {"<!DOCTYPE a [<!ELEMENT a ANY>]><a/>", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(load(c.bytes), c.loads) << c.bytes;
}

// The XmlLite back end also asks the check for sound nesting, which its
// reader under Wine does not always judge; pugixml's back end leaves that to
// pugixml.
TEST(WellFormedCheck, NestingWhenAskedFor) {
    using velmoor::importers::DocumentEncoding;
    using velmoor::importers::isFreeOfLaxFaults;
    struct Case {
        std::string_view bytes;
        bool sound;
    };
    const Case cases[] = {
        {"<a><b x='1'/><c>t</c></a>", true},
        {"<a ><b></b ></a>", true},
        {"<?xml version='1.0'?><!DOCTYPE a><!--c--><a><![CDATA[</b>]]></a>", true},
        {"<a>", false},
        {"<a><b></a>", false},
        {"<a></b>", false},
        {"</a>", false},
        {"<a></a></a>", false},
        {"<a><!-- never closed", false},
        {"<a b='never closed", false},
        {"<a", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(isFreeOfLaxFaults(c.bytes, DocumentEncoding::Utf8, true), c.sound) << c.bytes;
        EXPECT_TRUE(isFreeOfLaxFaults(c.bytes, DocumentEncoding::Utf8)) << c.bytes;
    }
}

TEST_F(XmlLayer, DecodingRule) {
    struct Case {
        std::string bytes;
        bool unicode;
        std::string system; // value text of the root in the system code page
    };
    const std::string zhuk = "\xC6\xF3\xEA"; // "Жук" in windows-1251
    const Case cases[] = {
        {"<?xml version='1.0' encoding='windows-1251'?><r>" + zhuk + "</r>", false, zhuk},
        // Another declared encoding is decoded on loading.
        {"<?xml version='1.0' encoding='KOI8-R'?><r>\xF6\xD5\xCB</r>", true, zhuk},
        {"<r>" + zhuk + "</r>", false, zhuk},
        {"\xEF\xBB\xBF<r>Жук</r>", true, zhuk},
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?><r>Жук</r>", true, zhuk},
        {"<?xml version = '1.0' encoding = 'UTF-8' ?><r>caf\xC3\xA9 Жук</r>", true, "caf? " + zhuk},
        // Without BOM or declaration UTF-8 bytes are code-page characters.
        {"<r>\xD0\x96</r>", false, "\xD0\x96"},
        // Character references: Unicode, put into the code page.
        {"<?xml version='1.0' encoding='windows-1251'?><r>&#1046;&#x4E2D;&amp;</r>", false,
         "\xC6?&"},
        {std::string("\xFF\xFE<\0r\0>\0\x16\x04/\0<\0/\0r\0>\0", 20), true, "\xC6/"},
        {std::string("<\0?\0x\0m\0l\0 \0?\0>\0<\0r\0>\0\x16\x04<\0/\0r\0>\0", 32), true, "\xC6"},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(load(c.bytes)) << c.bytes;
        EXPECT_EQ(doc.isUnicode(), c.unicode) << c.bytes;
        EXPECT_EQ(doc.systemText(doc.root().valueText()), c.system) << c.bytes;
    }
}

TEST_F(XmlLayer, RawAndUnicodeTextOfACodePageDocument) {
    ASSERT_TRUE(load("<?xml version='1.0' encoding='windows-1251'?><r a='\xC6&#1046;'/>"));
    const std::string_view attr = doc.root().attribute("A");
    EXPECT_EQ(doc.rawText(attr), "\xC6\xC6");
    EXPECT_EQ(doc.unicodeText(attr), "ЖЖ");
}

TEST_F(XmlLayer, ValueTextAndChildren) {
    ASSERT_TRUE(load("<r>"
                     "<a>  <!--c-->late text</a>"
                     "<b> first &amp; &lt;&#65;&#x42; <x>in x</x>tail<![CDATA[cd]]></b>"
                     "<c><![CDATA[only cdata]]></c>"
                     "<d>\r\n\t </d>"
                     "</r>"));
    const std::vector<XmlNode> kids = doc.root().children();
    ASSERT_EQ(kids.size(), 4u);
    EXPECT_EQ(kids[0].valueText(), "");
    EXPECT_EQ(names(kids[0].children()), (std::vector<std::string>{":c", ":late text"}));
    EXPECT_EQ(kids[1].valueText(), " first & <AB ");
    EXPECT_EQ(names(kids[1].children()), (std::vector<std::string>{"x:in x", ":tail", ":cd"}));
    EXPECT_EQ(kids[2].valueText(), "");
    EXPECT_EQ(names(kids[2].children()), (std::vector<std::string>{":only cdata"}));
    EXPECT_EQ(kids[3].valueText(), "");
    EXPECT_TRUE(kids[3].children().empty());
}

TEST_F(XmlLayer, SearchesIgnoreCaseInDocumentOrder) {
    ASSERT_TRUE(load("<r><x><T n='1'><t n='2'/></T></x><t n='3'/>"
                     "<p xlink:HREF='#a' l:href='#b'/></r>"));
    const XmlNode root = doc.root();
    EXPECT_EQ(root.firstDescendant("t").attribute("n"), "1");
    std::vector<std::string> order;
    for (const XmlNode &n : root.allDescendants("T"))
        order.push_back(std::string(n.attribute("N")));
    EXPECT_EQ(order, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_FALSE(root.firstDescendant("r")); // the start element itself is not below itself
    EXPECT_FALSE(root.firstDescendant("missing"));

    const XmlNode p = root.firstDescendant("p");
    EXPECT_EQ(p.attribute("xlink:href"), "#a");
    EXPECT_EQ(p.attribute("href"), "");
    EXPECT_TRUE(p.hasAttribute("L:HREF"));
    EXPECT_FALSE(p.hasAttribute("href"));
    EXPECT_TRUE(p.nameIs("P"));
}

TEST_F(XmlLayer, DeepNestingDoesNotExhaustTheStack) {
    std::string deep;
    for (int i = 0; i < 200000; ++i)
        deep += "<a>";
    deep += "<leaf>x</leaf>";
    for (int i = 0; i < 200000; ++i)
        deep += "</a>";
    ASSERT_TRUE(load(deep));
    EXPECT_EQ(doc.root().firstDescendant("leaf").valueText(), "x");
    EXPECT_FALSE(doc.root().firstDescendant("none"));
}
