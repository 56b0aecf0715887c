// An XML document loaded whole from a file, with the decoding its text gets:
// UTF-8 for UTF-8, 16-bit files and files in another declared encoding (which
// are decoded to UTF-8 on loading), the system code page for all others.
#pragma once

#include "common/document_encoding.h"
#include "common/text_buffer.h"
#include "common/xml_node.h"

#include <codepage/code_page.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace velmoor::importers {

class XmlDocument {
public:
    explicit XmlDocument(const codepage::CodePage &codePage);
    ~XmlDocument();
    XmlDocument(const XmlDocument &) = delete;
    XmlDocument &operator=(const XmlDocument &) = delete;

    // Loads the file. False when it cannot be opened or read, is not
    // well-formed, has not exactly one top-level element, or is in an
    // encoding this layer does not read.
    bool load(const char *fileName);

    XmlNode root() const;
    // Bytes of the loaded file.
    std::size_t fileSize() const { return fileSize_; }
    bool isUnicode() const { return unicode_; }

    // Conversions of the texts XmlNode hands out:
    // the document's own 8-bit text (no code-page conversion) ...
    std::string rawText(std::string_view text) const;
    // ... Unicode (UTF-8) by the document's decoding ...
    std::string unicodeText(std::string_view text) const;
    // ... and that Unicode text in the system code page.
    std::string systemText(std::string_view text) const;
    // The same two, appended to out (a line of the result list being built).
    void appendRawText(TextBuffer &out, std::string_view text) const;
    void appendSystemText(TextBuffer &out, std::string_view text) const;

private:
    struct Parsed;
    std::unique_ptr<Parsed> parsed_;
    const codepage::CodePage &codePage_;
    bool unicode_ = false;
    std::size_t fileSize_ = 0;
};

} // namespace velmoor::importers
