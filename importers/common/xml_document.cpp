// The conversions of the texts the XML layer hands out, the same for both
// back ends: their trees hold UTF-8, a code-page document's bytes as the
// characters U+0000 to U+00FF.
#include "common/xml_document.h"

namespace velmoor::importers {

namespace {

// Decodes one UTF-8 sequence of the tree's text; broken bytes are
// taken one at a time for what they are.
char32_t nextCodePoint(std::string_view s, std::size_t &i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (i + n > s.size())
        n = 1;
    char32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += n;
    return cp;
}

bool isAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

} // namespace

std::string XmlDocument::rawText(std::string_view text) const {
    TextBuffer out;
    appendRawText(out, text);
    return std::string(out.view());
}

void XmlDocument::appendRawText(TextBuffer &out, std::string_view text) const {
    if (unicode_ || isAscii(text)) {
        out.append(text);
        return;
    }
    // Characters up to U+00FF are the file's own bytes; anything above came
    // from a character reference and is put into the code page.
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const char32_t cp = nextCodePoint(text, i);
        if (cp <= 0xFF)
            out.append(static_cast<char>(cp));
        else
            out.append(codePage_.fromUnicode(text.substr(start, i - start)));
    }
}

std::string XmlDocument::unicodeText(std::string_view text) const {
    if (unicode_ || isAscii(text))
        return std::string(text);
    std::string out;
    std::string bytes; // a run of the file's own bytes, converted together
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const char32_t cp = nextCodePoint(text, i);
        if (cp <= 0xFF) {
            bytes += static_cast<char>(cp);
            continue;
        }
        out += codePage_.toUnicode(bytes);
        bytes.clear();
        out.append(text.substr(start, i - start));
    }
    out += codePage_.toUnicode(bytes);
    return out;
}

std::string XmlDocument::systemText(std::string_view text) const {
    TextBuffer out;
    appendSystemText(out, text);
    return std::string(out.view());
}

void XmlDocument::appendSystemText(TextBuffer &out, std::string_view text) const {
    // For a code-page document the file's bytes already are system text.
    if (!unicode_) {
        appendRawText(out, text);
        return;
    }
    if (const char *end = codePage_.fromUnicodeTo(out.room(text.size()), text))
        out.commit(end);
    else
        out.append(codePage_.fromUnicode(text));
}

} // namespace velmoor::importers
