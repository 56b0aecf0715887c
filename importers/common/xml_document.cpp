#include "common/xml_document.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmoor::importers {

struct XmlDocument::Parsed {
    pugi::xml_document doc;
};

namespace {

// No book description comes near this; a larger file is refused before any
// of it is read, rather than filling memory and failing later.
constexpr std::size_t kMaxDocumentSize = std::size_t(1) << 30;

// Reads a whole regular file into memory that pugixml may own afterwards.
// Opened read-only; anything but a regular file of at most kMaxDocumentSize
// bytes counts as unreadable.
bool readWholeFile(const char *fileName, char *&data, std::size_t &size) {
    if (!fileName || !*fileName)
        return false;
    const int fd = ::open(fileName, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
              static_cast<unsigned long long>(st.st_size) <= kMaxDocumentSize;
    size = ok ? static_cast<std::size_t>(st.st_size) : 0;
    data =
        ok ? static_cast<char *>(pugi::get_memory_allocation_function()(size ? size : 1)) : nullptr;
    ok = ok && data;
    std::size_t got = 0;
    while (ok && got < size) {
        const ssize_t n = ::read(fd, data + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        got += ok ? static_cast<std::size_t>(n) : 0;
    }
    ::close(fd);
    if (!ok && data) {
        pugi::get_memory_deallocation_function()(data);
        data = nullptr;
    }
    return ok;
}

pugi::xml_encoding pugiEncoding(DocumentEncoding e) {
    switch (e) {
    case DocumentEncoding::Utf8:
        return pugi::encoding_utf8;
    case DocumentEncoding::Utf16Le:
        return pugi::encoding_utf16_le;
    case DocumentEncoding::Utf16Be:
        return pugi::encoding_utf16_be;
    default:
        // Latin-1 maps every byte to one character, so all bytes survive the
        // parse and are turned into code-page text afterwards.
        return pugi::encoding_latin1;
    }
}

// Exactly one top-level element and no text beside it.
bool hasSingleRoot(const pugi::xml_document &doc) {
    int elements = 0;
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element)
            ++elements;
        else if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata)
            return false;
    }
    return elements == 1;
}

// Decodes one UTF-8 sequence of pugixml's internal text; broken bytes are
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

XmlDocument::XmlDocument(const codepage::CodePage &codePage) : codePage_(codePage) {}

XmlDocument::~XmlDocument() = default;

bool XmlDocument::load(const char *fileName) {
    parsed_.reset();
    char *data = nullptr;
    std::size_t size = 0;
    if (!readWholeFile(fileName, data, size))
        return false;
    const DocumentEncoding encoding = recogniseEncoding(std::string_view(data, size));
    if (encoding == DocumentEncoding::Unsupported) {
        pugi::get_memory_deallocation_function()(data);
        return false;
    }
    auto parsed = std::make_unique<Parsed>();
    // pugixml owns data from here on, whatever the outcome. As a fragment it
    // keeps text beside the top-level element, which a document must not have.
    const pugi::xml_parse_result result = parsed->doc.load_buffer_inplace_own(
        data, size, pugi::parse_default | pugi::parse_comments | pugi::parse_fragment,
        pugiEncoding(encoding));
    if (!result || !hasSingleRoot(parsed->doc))
        return false;
    unicode_ = encoding != DocumentEncoding::CodePage;
    fileSize_ = size;
    parsed_ = std::move(parsed);
    return true;
}

XmlNode XmlDocument::root() const {
    return parsed_ ? XmlNode(parsed_->doc.document_element().internal_object()) : XmlNode();
}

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
