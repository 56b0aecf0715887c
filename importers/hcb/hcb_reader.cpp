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
    std::string_view childName;
    std::string_view key;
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
        // first keeps the first-match order of the full table. The name is
        // taken once; names of another length are passed over at once.
        const std::string_view name = child.name();
        if (equalsIgnoreAsciiCase(name, "Unit"))
            readUnit(doc_, child, ++unitNumber_, lines_);
        else if (equalsIgnoreAsciiCase(name, "BookAuthor"))
            appendAuthor(child);
        else if (equalsIgnoreAsciiCase(name, "genre"))
            appendGenre(child);
        else if (equalsIgnoreAsciiCase(name, "info"))
            appendAnnotation(child);
        else if (equalsIgnoreAsciiCase(name, "Cover"))
            appendTemporaryPicture(child, "cover.jpg", "cover", lines_);
        else if (equalsIgnoreAsciiCase(name, "Serie"))
            appendSerie(child);
        else
            appendPlain(name, child);
    }

private:
    // key=value text, converted straight into the list.
    void appendText(std::string_view key, const XmlNode &n, std::string_view valuePrefix = {}) {
        TextBuffer &out = lines_.startLine();
        out.append(key);
        out.append('=');
        out.append(valuePrefix);
        doc_.appendSystemText(out, n.valueText());
        lines_.finishLine();
    }

    void appendAuthor(const XmlNode &author) {
        appendText(author.hasAttribute("Main") ? "MainAuthor" : "Author", author, " ");
    }

    void appendGenre(const XmlNode &genre) {
        TextBuffer &out = lines_.startLine();
        out.append("genre=");
        const std::size_t value = out.size();
        doc_.appendSystemText(out, genre.valueText());
        trimControlsFrom(out, value);
        lines_.finishLine();
    }

    // The annotation is Base64 of 8-bit text in the system code page; text
    // that is not valid Base64 gives no line.
    void appendAnnotation(const XmlNode &info) {
        if (const auto bytes = decodeBase64(info.valueText()))
            lines_.add("annotation", trimControls(*bytes));
    }

    void appendSerie(const XmlNode &serie) {
        appendText("Serie", serie);
        TextBuffer &out = lines_.startLine();
        out.append("Volumes=");
        doc_.appendRawText(out, serie.attribute("Volumes"));
        lines_.finishLine();
    }

    void appendPlain(std::string_view name, const XmlNode &child) {
        for (const PlainKey &k : kPlainKeys)
            if (equalsIgnoreAsciiCase(name, k.childName)) {
                appendText(k.key, child);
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
    for (XmlNode child = book.firstChild(); child; child = child.nextChild())
        walk.read(child);
}

} // namespace velmoor::importers::hcb
