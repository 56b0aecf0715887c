/*
 * Writes two synthetic books, FB2 and HCB, each holding a large Base64 cover and a body of
 * repeated text, and reads the cover text back. A LargeBook from largeFb2 or largeHcb gives the
 * path and the exact text placed around the cover. The writers put coverOpen and coverClose around
 * the Base64 lines, and readCoverText returns what lies between them. The file must therefore be
 * written before readCoverText is called.
 */
#include "large_books.h"

#include "base64_lines.h"

#include <cstdint>
#include <fstream>
#include <iterator>

namespace velmoor::bench {

namespace {

// Picture-like bytes that do not compress into a pattern.
std::string noise(std::size_t n) {
    std::string out(n, '\0');
    // A fixed starting value, so each call with the same n gives the same bytes.
    std::uint64_t x = 0x9E3779B97F4A7C15ull;
    for (char &c : out) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        // Keeps only the low 8 bits of the shifted state for each byte.
        c = static_cast<char>(x);
    }
    return out;
}

void write(const std::string &path, const std::string &text) {
    std::ofstream(path, std::ios::binary).write(text.data(), std::streamsize(text.size()));
}

} // namespace

LargeBook largeFb2(const std::string &folder) {
    // This coverOpen also closes the binary element's start tag, so the cover text begins right
    // after its '>'.
    return {folder + "/large.fb2", "content-type=\"image/jpeg\">", "</binary>"};
}

LargeBook largeHcb(const std::string &folder) {
    return {folder + "/large.hcb", "<Cover>", "</Cover>"};
}

void writeLargeFb2(const LargeBook &book, std::size_t coverBytes, std::size_t bodyBytes) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<FictionBook xmlns:xlink=\"http://www.w3.org/1999/xlink\"><description>"
                       "<title-info><genre>sf</genre><author><first-name>Ирина</first-name>"
                       "<last-name>Воронцова</last-name></author><book-title>Большая книга"
                       "</book-title><annotation><p>Очень длинная книга.</p></annotation>"
                       "<coverpage><image xlink:href=\"#cover.jpg\"/></coverpage><lang>ru</lang>"
                       "</title-info></description>\n<body><section>\n";
    const std::string paragraph =
        "<p>Ветер начался ещё до рассвета, и к полудню перевал скрылся в снегу.</p>\n";
    // Whole paragraphs are appended until the count reaches bodyBytes, so the body can overshoot
    // by less than one paragraph. The count is in UTF-8 bytes, not letters.
    for (std::size_t written = 0; written < bodyBytes; written += paragraph.size())
        text += paragraph;
    text += "</section></body>\n<binary id=\"cover.jpg\" " + book.coverOpen + "\n";
    text += velmoor::testing::base64Lines(noise(coverBytes));
    text += "\n" + book.coverClose + "\n</FictionBook>\n";
    write(book.path, text);
}

void writeLargeHcb(const LargeBook &book, std::size_t coverBytes, std::size_t unitBytes) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<RiviVuredizoziBook><Book>"
                       "<BookAuthor Main=\"1\">Воронцова Ирина</BookAuthor>"
                       "<Book-Title>Большая книга</Book-Title>" +
                       book.coverOpen + "\n";
    text += velmoor::testing::base64Lines(noise(coverBytes));
    text += "\n" + book.coverClose + "\n";
    const std::string unit = "<Unit><Unit-Title>Повесть о ветре</Unit-Title><Unit-Year>2020"
                             "</Unit-Year><UnitAuthor>Воронцова Ирина</UnitAuthor></Unit>\n";
    for (std::size_t written = 0; written < unitBytes; written += unit.size())
        text += unit;
    text += "</Book></RiviVuredizoziBook>\n";
    write(book.path, text);
}

std::string readCoverText(const LargeBook &book) {
    std::ifstream in(book.path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The result keeps the line breaks the writers put after coverOpen and before coverClose; for
    // example "<Cover>\nQUJD\n</Cover>" gives "\nQUJD\n".
    const std::size_t start = text.find(book.coverOpen) + book.coverOpen.size();
    return text.substr(start, text.find(book.coverClose, start) - start);
}

} // namespace velmoor::bench
