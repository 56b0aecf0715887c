/*
 * Turns an FB2 document into key=value import lines. readFb2 loads the genre table and finds the
 * title block, publishing block, body and binaries in one tree pass. It then hands each part to
 * small appenders that share a Walk bundling the document, genre table, picture list and output
 * list. Values go through systemText and element names through rawText. Title lines come first,
 * then publishing lines or a book name from the title, then body pictures.
 */
#include "fb2_reader.h"

#include "fb2_pictures.h"
#include "genre_table.h"

#include <common/text_rules.h>

#include <string>
#include <utility>
#include <vector>

namespace velmoor::importers::fb2 {

namespace {

// Walk holds only references, so everything it names must outlive it.
struct Walk {
    const XmlDocument &doc;
    const GenreTable &genres;
    const PictureList &pictures;
    ImportResultList &lines;

    // This reads only the text before an element's first child element.
    std::string text(const XmlNode &n) const { return doc.systemText(n.valueText()); }
    void add(std::string_view key, std::string_view value) const { lines.add(key, value); }
    std::string rawName(const XmlNode &n) const { return doc.rawText(n.name()); }
};

// 'text' with every apostrophe doubled.
std::string apostropheQuoted(const std::string &text) {
    // For example, O'Neil becomes 'O''Neil', quotes included.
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
    // Each part is the first descendant of that name below the person. Missing parts are skipped,
    // and every present one is preceded by a space, so last "Doe" and first "John" give " Doe
    // John".
    for (const char *part : {"last-name", "first-name", "middle-name"})
        if (const XmlNode n = person.firstDescendant(part)) {
            value += ' ';
            value += w.text(n);
        }
    // The key is the element name as written, in the file's own letter case.
    w.add(w.rawName(person), value);
}

void appendSequence(const Walk &w, const XmlNode &sequence) {
    // A missing attribute still adds the line, with an empty value.
    w.add("LitSerie1", w.doc.systemText(sequence.attribute("Name")));
    w.add("Part1", w.doc.systemText(sequence.attribute("Number")));
}

void appendGenre(const Walk &w, const XmlNode &genre) {
    const std::string code = w.text(genre);
    // Control characters are trimmed before lookup, and an unknown code gives no line.
    if (const std::string *name = w.genres.find(trimControls(code)))
        w.add("genre", *name);
}

void appendAnnotation(const Walk &w, const XmlNode &annotation) {
    std::string text;
    // Each child is prefixed with "<br>", and the first prefix is cut off below: children "a" and
    // "b" give "<br>a<br>b", which becomes "a<br>b". The min keeps substr in range for an empty
    // annotation.
    for (const XmlNode &child : annotation.children())
        text.append("<br>").append(w.text(child));
    w.add("annotation", std::string_view(text).substr(std::min<std::size_t>(4, text.size())));
}

void appendCover(const Walk &w, const XmlNode &coverpage) {
    if (const XmlNode image = coverpage.firstDescendant("image"))
        w.pictures.appendLinked(image, "cover.jpg", "cover", w.lines);
}

void readTitleChild(const Walk &w, const XmlNode &child) {
    // Only author and translator ignore letter case; every other name must match exactly.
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
        // Any other child is ignored. The keys are the element names as written, and only
        // book-name is quoted.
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
void appendTitleAsBookName(const Walk &w, const XmlNode &titleInfo) {
    // titleInfo is empty when the file has no title-info, so it is checked before searching.
    const XmlNode title = titleInfo ? titleInfo.firstDescendant("book-title") : XmlNode();
    if (title)
        w.add("book-name", apostropheQuoted(w.text(title)));
}

// What the walk reads of the book, found in one pass over the whole tree
// (the body and the pictures make up nearly all of it): the first
// "title-info", "publish-info" and "body", and every "binary".
struct BookParts {
    XmlNode titleInfo, publishInfo, body;
    std::vector<XmlNode> binaries;
};

BookParts findParts(const XmlNode &root) {
    BookParts parts;
    // Every element below the root is visited once. Binaries are taken wherever they stand, and
    // for each other part the first one found wins.
    for (XmlNode n = root.nextElementBelow(root); n; n = n.nextElementBelow(root)) {
        const std::string_view name = n.name();
        if (equalsIgnoreAsciiCase(name, "binary"))
            parts.binaries.push_back(n);
        else if (!parts.titleInfo && equalsIgnoreAsciiCase(name, "title-info"))
            parts.titleInfo = n;
        else if (!parts.publishInfo && equalsIgnoreAsciiCase(name, "publish-info"))
            parts.publishInfo = n;
        else if (!parts.body && equalsIgnoreAsciiCase(name, "body"))
            parts.body = n;
    }
    return parts;
}

void readFaces(const Walk &w, const XmlNode &body) {
    // Only direct children of the body named image count, and each of them is written as face.jpg.
    for (XmlNode child = body.firstChild(); child; child = child.nextChild())
        if (child.nameIs("image"))
            w.pictures.appendLinked(child, "face.jpg", "face", w.lines);
}

} // namespace

void readFb2(const XmlDocument &document, ImportResultList &lines) {
    const GenreTable genres = GenreTable::load(settingsFilePath());
    // The binaries are moved into the picture list on the next line, so parts.binaries is empty
    // afterwards.
    BookParts parts = findParts(document.root());
    const PictureList pictures(document, std::move(parts.binaries));
    const Walk w{document, genres, pictures, lines};

    // firstChild skips a leading text run, so the title's children are read in document order.
    if (parts.titleInfo)
        for (XmlNode child = parts.titleInfo.firstChild(); child; child = child.nextChild())
            readTitleChild(w, child);

    if (parts.publishInfo)
        readPublishing(w, parts.publishInfo);
    else
        appendTitleAsBookName(w, parts.titleInfo);

    if (parts.body)
        readFaces(w, parts.body);
}

} // namespace velmoor::importers::fb2
