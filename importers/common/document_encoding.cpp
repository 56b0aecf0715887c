#include "common/document_encoding.h"

#include "common/text_rules.h"

#include <codepage/encoding_names.h>
#include <codepage/text_decoding.h>

namespace velmoor::importers {

namespace {

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// The encoding name of an XML declaration at the very start, or empty.
std::string_view declaredEncoding(std::string_view head) {
    if (!startsWith(head, "<?xml"))
        return {};
    const std::string_view decl = head.substr(0, head.find("?>"));
    std::size_t pos = decl.find("encoding");
    if (pos == std::string_view::npos)
        return {};
    pos += 8;
    auto skipBlanks = [&] {
        while (pos < decl.size() &&
               (decl[pos] == ' ' || decl[pos] == '\t' || decl[pos] == '\r' || decl[pos] == '\n'))
            ++pos;
    };
    skipBlanks();
    if (pos >= decl.size() || decl[pos] != '=')
        return {};
    ++pos;
    skipBlanks();
    if (pos >= decl.size() || (decl[pos] != '"' && decl[pos] != '\''))
        return {};
    const char quote = decl[pos++];
    const std::size_t end = decl.find(quote, pos);
    if (end == std::string_view::npos)
        return {};
    return decl.substr(pos, end - pos);
}

// What the declaration's encoding name means for a file whose first bytes
// are 8-bit. The system code page, under any of its names, reads as it
// always has, byte for byte; so does a file without a name, or one that
// claims a 16-bit encoding its bytes plainly are not in.
DocumentEncoding declaredEncodingKind(std::string_view name, const codepage::CodePage &system,
                                      const codepage::NamedEncoding *&encoding) {
    encoding = nullptr;
    if (name.empty() || equalsIgnoreAsciiCase(name, system.name()))
        return DocumentEncoding::CodePage;
    encoding = codepage::findEncoding(name);
    if (!encoding)
        return DocumentEncoding::Unsupported;
    if (encoding->windowsCodePage == codepage::kUtf8CodePage)
        return DocumentEncoding::Utf8;
    if (encoding->windowsCodePage == codepage::kUtf16CodePage ||
        encoding == codepage::findEncoding(system.name()))
        return DocumentEncoding::CodePage;
    return DocumentEncoding::Declared;
}

DocumentEncoding recogniseEncoding(std::string_view head, const codepage::CodePage &system,
                                   const codepage::NamedEncoding *&declared) {
    using namespace std::string_view_literals;
    declared = nullptr;
    if (startsWith(head, "\x00\x00\xFE\xFF"sv) || startsWith(head, "\xFF\xFE\x00\x00"sv) ||
        startsWith(head, "\x00\x00\x00\x3C"sv) || startsWith(head, "\x3C\x00\x00\x00"sv) ||
        startsWith(head, "\x4C\x6F\xA7\x94"sv))
        return DocumentEncoding::Unsupported;
    if (startsWith(head, "\xEF\xBB\xBF"sv))
        return DocumentEncoding::Utf8;
    // Without a byte-order mark a 16-bit file shows itself by its first
    // character, "<", with a zero byte beside it, which no 8-bit file has.
    if (startsWith(head, "\xFF\xFE"sv) || startsWith(head, "\x3C\x00"sv))
        return DocumentEncoding::Utf16Le;
    if (startsWith(head, "\xFE\xFF"sv) || startsWith(head, "\x00\x3C"sv))
        return DocumentEncoding::Utf16Be;
    return declaredEncodingKind(declaredEncoding(head), system, declared);
}

} // namespace

DocumentEncoding recogniseEncoding(std::string_view head, const codepage::CodePage &system) {
    const codepage::NamedEncoding *declared = nullptr;
    return recogniseEncoding(head, system, declared);
}

DocumentEncoding decodeDocument(std::string_view &bytes, std::string &decoded,
                                const codepage::CodePage &system) {
    const codepage::NamedEncoding *declared = nullptr;
    const DocumentEncoding encoding = recogniseEncoding(bytes, system, declared);
    if (encoding != DocumentEncoding::Declared)
        return encoding;
    if (!codepage::decodeToUtf8(*declared, bytes, decoded))
        return DocumentEncoding::Unsupported;
    bytes = decoded;
    return DocumentEncoding::Utf8;
}

} // namespace velmoor::importers
