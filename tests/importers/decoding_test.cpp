#include "documents.h"
#include "plugin_runner.h"

#include <scratch_folder.h>

#include <codepage/code_page.h>

#include <gtest/gtest.h>

#include <functional>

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

namespace {

// Text in an 8-bit or double-byte encoding, as iconv writes it.
std::string encoded(const char *encoding, std::string_view utf8) {
    return velmoor::codepage::CodePage(encoding).fromUnicode(utf8);
}

// Text of the Basic Multilingual Plane as UTF-16 in either byte order.
std::string utf16(std::string_view utf8, bool bigEndian) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : 3;
        char32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (std::size_t k = 1; k < n; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += n;
        const char high = static_cast<char>(cp >> 8), low = static_cast<char>(cp & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    }
    return out;
}

std::string declared(std::string_view name) {
    return "<?xml version=\"1.0\" encoding=\"" + std::string(name) + "\"?>\n";
}

struct Format {
    const char *name;
    const ImportPlugin &plugin;
    std::string document; // UTF-8, without a declaration; TITLE marks the title
    std::string line;     // the title's line, UTF-8; TITLE as above
};

std::string withTitle(std::string text, std::string_view title) {
    return text.replace(text.find("TITLE"), 5, title);
}

} // namespace

// A book is read in the encoding its declaration names, whatever the system
// code page; the system code page under any of its names reads byte for byte
// as it always has; a name nothing knows means the file cannot be read.
TEST(Decoding, DeclaredEncodingsInBothPlugins) {
    const Format formats[] = {
        {"Carvolo", ImportPlugin::carvolo(),
         "<FictionBook><description><title-info><book-title>TITLE</book-title></title-info>"
         "<publish-info/></description></FictionBook>",
         "Unit1-title=TITLE"},
        {"Tessane", ImportPlugin::tessane(),
         "<RiviVuredizoziBook><Book><Book-Title>TITLE</Book-Title></Book></RiviVuredizoziBook>",
         "book-name=TITLE"},
    };
    const std::string title = cp1251("О программе");
    using Encode = std::function<std::string(const std::string &)>;
    struct Case {
        const char *name;
        Encode file;        // the whole file from the UTF-8 document
        std::string bytes;  // put after the title, once the file is encoded
        std::string result; // what the title becomes, windows-1251
        std::string title = "О программе";
    };
    const auto in = [](const char *declaredName, const char *encoding) -> Encode {
        return
            [=](const std::string &doc) { return declared(declaredName) + encoded(encoding, doc); };
    };
    const Case cases[] = {
        {"koi8-r", in("koi8-r", "KOI8-R"), "", title},
        {"KOI8-R", in("KOI8-R", "KOI8-R"), "", title},
        {"cp866", in("cp866", "CP866"), "", title},
        {"IBM866", in("IBM866", "CP866"), "", title},
        {"ISO-8859-5", in("ISO-8859-5", "ISO-8859-5"), "", title},
        {"Shift_JIS", in("Shift_JIS", "CP932"), "", title},
        // Bytes the encoding leaves undefined cost one "?" each: 0x81 in
        // windows-1252, beside its euro sign 0x80.
        {"windows-1252 undefined byte", in("windows-1252", "CP1252"), "\x80\x81\x84",
         "Title\x88?\x84", "Title"},
        // The system code page, however spelled, passes even a byte that it
        // leaves undefined, as files without a declaration do.
        {"windows-1251", in("windows-1251", "CP1251"), "\x98", title + "\x98"},
        {"WINDOWS-1251", in("WINDOWS-1251", "CP1251"), "\x98", title + "\x98"},
        {"cp1251", in("cp1251", "CP1251"), "\x98", title + "\x98"},
        {"CP1251", in("CP1251", "CP1251"), "\x98", title + "\x98"},
        {"x-cp1251", in("x-cp1251", "CP1251"), "\x98", title + "\x98"},
        {"no declaration", [](const std::string &doc) { return encoded("CP1251", doc); }, "\x98",
         title + "\x98"},
        // A 16-bit encoding named by a file whose bytes are 8-bit: the
        // declaration is wrong, and the file reads as if it had none.
        {"UTF-16 declared on 8-bit bytes", in("UTF-16", "CP1251"), "", title},
        {"UTF-16LE with BOM",
         [](const std::string &doc) { return "\xFF\xFE" + utf16(declared("UTF-16") + doc, false); },
         "", title},
        {"UTF-16BE with BOM",
         [](const std::string &doc) { return "\xFE\xFF" + utf16(declared("UTF-16") + doc, true); },
         "", title},
        {"UTF-16LE declared, no BOM",
         [](const std::string &doc) { return utf16(declared("UTF-16") + doc, false); }, "", title},
        {"UTF-16BE declared, no BOM",
         [](const std::string &doc) { return utf16(declared("UTF-16") + doc, true); }, "", title},
        {"UTF-16LE alone", [](const std::string &doc) { return utf16(doc, false); }, "", title},
        {"UTF-16BE alone", [](const std::string &doc) { return utf16(doc, true); }, "", title},
    };
    for (const Format &f : formats) {
        for (const Case &c : cases) {
            // The extra bytes go into the encoded file as they are.
            std::string file =
                c.file(withTitle(f.document, c.title + (c.bytes.empty() ? "" : "@@")));
            if (!c.bytes.empty())
                file.replace(file.find("@@"), 2, c.bytes);
            ScratchFolder folder;
            const ImportOutcome out = f.plugin.import(folder.write("book", file));
            EXPECT_EQ(out.status, 0) << f.name << ", " << c.name;
            EXPECT_EQ(out.lines, std::vector<std::string>{cp1251(withTitle(f.line, "")) + c.result})
                << f.name << ", " << c.name;
        }
        ScratchFolder folder;
        const ImportOutcome unknown = f.plugin.import(
            folder.write("book", declared("x-no-such-encoding") +
                                     encoded("CP1251", withTitle(f.document, "Title"))));
        EXPECT_EQ(unknown.status, -1) << f.name;
        EXPECT_EQ(unknown.errorString(), "Error opening file") << f.name;
    }
}
