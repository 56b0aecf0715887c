#include "hcb_reader.h"

#include "hcb_unit_reader.h"

#include <common/base64.h>
#include <common/temporary_picture.h>
#include <common/text_rules.h>

#include <string>

namespace velmoor::importers::hcb {

namespace {

// Children of the book whose line is a fixed key and the value text.
struct PlainKey {
    const char *childName;
    const char *key;
};

constexpr PlainKey kPlainKeys[] = {
    {"Book-Title", "book-name"},
    {"Volume", "Volume"},
    {"publisher", "publisher"},
    {"PubPlace", "City"},
    {"year", "Year"},
    {"isbn", "isbn"},
    {"Language", "lang"},
    {"BBK", "BBK"},
    {"Pages", "Pages"},
    {"UDK", "UDK"},
    {"PubOrg", "PubOrg"},
    {"Format", "Format"},
    {"Binding", "Binding"},
    {"Circulation", "Circulation"},
};

class BookWalk {
public:
    BookWalk(const XmlDocument &doc, ImportResultList &lines) : doc_(doc), lines_(lines) {}

    void read(const XmlNode &child) {
        // The names below never share a spelling, so testing the special ones
        // first keeps the first-match order of the full table.
        if (child.nameIs("BookAuthor"))
            appendAuthor(child);
        else if (child.nameIs("genre"))
            appendLine(lines_, "genre", trimControls(text(child)));
        else if (child.nameIs("info"))
            appendAnnotation(child);
        else if (child.nameIs("Cover"))
            appendTemporaryPicture(child, "cover.jpg", "cover", lines_);
        else if (child.nameIs("Serie"))
            appendSerie(child);
        else if (child.nameIs("Unit"))
            readUnit(doc_, child, ++unitNumber_, lines_);
        else
            appendPlain(child);
    }

private:
    std::string text(const XmlNode &n) const { return doc_.systemText(n.valueText()); }

    void appendAuthor(const XmlNode &author) {
        std::string value(1, ' ');
        value += text(author);
        appendLine(lines_, author.hasAttribute("Main") ? "MainAuthor" : "Author", value);
    }

    // The annotation is Base64 of 8-bit text in the system code page; text
    // that is not valid Base64 gives no line.
    void appendAnnotation(const XmlNode &info) {
        if (const auto bytes = decodeBase64(info.valueText()))
            appendLine(lines_, "annotation", trimControls(*bytes));
    }

    void appendSerie(const XmlNode &serie) {
        appendLine(lines_, "Serie", text(serie));
        appendLine(lines_, "Volumes", doc_.rawText(serie.attribute("Volumes")));
    }

    void appendPlain(const XmlNode &child) {
        for (const PlainKey &k : kPlainKeys)
            if (child.nameIs(k.childName)) {
                appendLine(lines_, k.key, text(child));
                return;
            }
    }

    const XmlDocument &doc_;
    ImportResultList &lines_;
    unsigned unitNumber_ = 0;
};

} // namespace

void readHcb(const XmlDocument &document, ImportResultList &lines) {
    const XmlNode book = document.root().firstDescendant("Book");
    if (!book)
        return;
    BookWalk walk(document, lines);
    for (const XmlNode &child : book.children())
        walk.read(child);
}

} // namespace velmoor::importers::hcb
