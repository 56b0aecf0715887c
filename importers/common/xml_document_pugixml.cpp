// The pugixml back end of the XML layer: the file read whole, checked for
// what pugixml lets pass although XML calls it not well-formed, then parsed
// in place.
#include "common/xml_document.h"
#include "common/xml_wellformed.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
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

} // namespace

XmlDocument::XmlDocument(const codepage::CodePage &codePage) : codePage_(codePage) {}

XmlDocument::~XmlDocument() = default;

bool XmlDocument::load(const char *fileName) {
    parsed_.reset();
    char *data = nullptr;
    std::size_t size = 0;
    if (!readWholeFile(fileName, data, size))
        return false;
    std::string_view bytes(data, size);
    std::string decoded;
    const DocumentEncoding encoding = decodeDocument(bytes, decoded, codePage_);
    // Checked before the parse, which overwrites the buffer in place.
    if (encoding == DocumentEncoding::Unsupported || !isFreeOfLaxFaults(bytes, encoding)) {
        pugi::get_memory_deallocation_function()(data);
        return false;
    }
    if (!decoded.empty()) {
        // The parse runs over the decoding; the file's own bytes are done with.
        pugi::get_memory_deallocation_function()(data);
        data = static_cast<char *>(pugi::get_memory_allocation_function()(decoded.size()));
        if (!data)
            return false;
        decoded.copy(data, decoded.size());
        size = decoded.size();
        std::string().swap(decoded);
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

} // namespace velmoor::importers
