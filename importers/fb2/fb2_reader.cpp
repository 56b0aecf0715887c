#include "fb2_reader.h"

#include "fb2_pictures.h"
#include "genre_table.h"

#include <common/text_rules.h>

#include <string>

namespace velmoor::importers::fb2 {

namespace {

struct Walk {
    const XmlDocument &doc;
    const GenreTable &genres;
    const PictureList &pictures;
    ImportResultList &lines;

    std::string text(const XmlNode &n) const { return doc.systemText(n.valueText()); }
    void add(std::string_view key, std::string_view value) const { appendLine(lines, key, value); }
    std::string rawName(const XmlNode &n) const { return doc.rawText(n.name()); }
};

// 'text' with every apostrophe doubled.
std::string apostropheQuoted(const std::string &text) {
    std::string out(1, '\'');
    for (char c : text) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    out += '\'';
    return out;
}

void appendPerson(const Walk &w, const XmlNode &person) {
    std::string value;
    for (const char *part : {"last-name", "first-name", "middle-name"})
        if (const XmlNode n = person.firstDescendant(part)) {
            value += ' ';
            value += w.text(n);
        }
    w.add(w.rawName(person), value);
}

void appendSequence(const Walk &w, const XmlNode &sequence) {
    w.add("LitSerie1", w.doc.systemText(sequence.attribute("Name")));
    w.add("Part1", w.doc.systemText(sequence.attribute("Number")));
}

void appendGenre(const Walk &w, const XmlNode &genre) {
    const std::string code = w.text(genre);
    if (const std::string *name = w.genres.find(trimControls(code)))
        w.add("genre", *name);
}

void appendAnnotation(const Walk &w, const XmlNode &annotation) {
    std::string text;
    for (const XmlNode &child : annotation.children())
        text.append("<br>").append(w.text(child));
    w.add("annotation", std::string_view(text).substr(std::min<std::size_t>(4, text.size())));
}

void appendCover(const Walk &w, const XmlNode &coverpage) {
    if (const XmlNode image = coverpage.firstDescendant("image"))
        w.pictures.appendLinked(image, "cover.jpg", "cover", w.lines);
}

void readTitleChild(const Walk &w, const XmlNode &child) {
    const std::string_view name = child.name();
    if (child.nameIs("author") || child.nameIs("translator"))
        appendPerson(w, child);
    else if (name == "sequence")
        appendSequence(w, child);
    else if (name == "book-title")
        w.add("Unit1-title", w.text(child));
    else if (name == "genre")
        appendGenre(w, child);
    else if (name == "lang")
        w.add("lang", w.text(child));
    else if (name == "src-lang")
        w.add("src-lang", w.text(child));
    else if (name == "annotation")
        appendAnnotation(w, child);
    else if (name == "date")
        w.add("date1", w.text(child));
    else if (name == "coverpage")
        appendCover(w, child);
}

void readPublishing(const Walk &w, const XmlNode &publishInfo) {
    for (const XmlNode &child : publishInfo.children()) {
        if (child.nameIs("book-name")) {
            w.add(w.rawName(child), apostropheQuoted(w.text(child)));
            continue;
        }
        for (const char *name : {"publisher", "city", "year", "isbn"})
            if (child.nameIs(name))
                w.add(w.rawName(child), w.text(child));
    }
}

// Without publishing data the book name comes from the title; a book without
// a title block or a title gives no such line.
void appendTitleAsBookName(const Walk &w) {
    const XmlNode titleInfo = w.doc.root().firstDescendant("title-info");
    const XmlNode title = titleInfo ? titleInfo.firstDescendant("book-title") : XmlNode();
    if (title)
        w.add("book-name", apostropheQuoted(w.text(title)));
}

void readFaces(const Walk &w, const XmlNode &body) {
    for (const XmlNode &child : body.children())
        if (child.nameIs("image"))
            w.pictures.appendLinked(child, "face.jpg", "face", w.lines);
}

} // namespace

void readFb2(const XmlDocument &document, ImportResultList &lines) {
    const GenreTable genres = GenreTable::load(settingsFilePath());
    const PictureList pictures(document);
    const Walk w{document, genres, pictures, lines};
    const XmlNode root = document.root();

    if (const XmlNode titleInfo = root.firstDescendant("title-info"))
        for (const XmlNode &child : titleInfo.children())
            readTitleChild(w, child);

    if (const XmlNode publishInfo = root.firstDescendant("publish-info"))
        readPublishing(w, publishInfo);
    else
        appendTitleAsBookName(w);

    if (const XmlNode body = root.firstDescendant("body"))
        readFaces(w, body);
}

} // namespace velmoor::importers::fb2
