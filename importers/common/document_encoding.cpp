#include "common/document_encoding.h"

#include "common/text_rules.h"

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

} // namespace

DocumentEncoding recogniseEncoding(std::string_view head) {
    using namespace std::string_view_literals;
    if (startsWith(head, "\x00\x00\xFE\xFF"sv) || startsWith(head, "\xFF\xFE\x00\x00"sv) ||
        startsWith(head, "\x00\x00\x00\x3C"sv) || startsWith(head, "\x3C\x00\x00\x00"sv) ||
        startsWith(head, "\x4C\x6F\xA7\x94"sv))
        return DocumentEncoding::Unsupported;
    if (startsWith(head, "\xEF\xBB\xBF"sv))
        return DocumentEncoding::Utf8;
    if (startsWith(head, "\xFF\xFE"sv) || startsWith(head, "\x3C\x00\x3F\x00"sv))
        return DocumentEncoding::Utf16Le;
    if (startsWith(head, "\xFE\xFF"sv) || startsWith(head, "\x00\x3C\x00\x3F"sv))
        return DocumentEncoding::Utf16Be;
    if (equalsIgnoreAsciiCase(declaredEncoding(head), "UTF-8"))
        return DocumentEncoding::Utf8;
    return DocumentEncoding::CodePage;
}

} // namespace velmoor::importers
