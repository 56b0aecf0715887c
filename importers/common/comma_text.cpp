#include "common/comma_text.h"

namespace velmoor::importers {

namespace {

bool isSpecial(char c) {
    return static_cast<unsigned char>(c) <= 32 || c == '"' || c == ',';
}

bool needsQuotes(const std::string &line, const codepage::CodePage &codePage) {
    if (!codePage.isMultibyte()) {
        for (char c : line)
            if (isSpecial(c))
                return true;
        return false;
    }
    for (std::size_t i = 0; i < line.size(); i += codePage.charLength(line, i))
        if (isSpecial(line[i]))
            return true;
    return false;
}

void appendQuoted(std::string &out, const std::string &line, const codepage::CodePage &codePage) {
    out += '"';
    if (!codePage.isMultibyte()) {
        // Copy the stretches between quotes whole, doubling each quote.
        std::size_t from = 0;
        for (std::size_t q = line.find('"'); q != std::string::npos; q = line.find('"', q + 1)) {
            out.append(line, from, q + 1 - from);
            out += '"';
            from = q + 1;
        }
        out.append(line, from, std::string::npos);
        out += '"';
        return;
    }
    for (std::size_t i = 0; i < line.size();) {
        const std::size_t n = codePage.charLength(line, i);
        if (n == 1 && line[i] == '"')
            out += '"';
        out.append(line, i, n);
        i += n;
    }
    out += '"';
}

} // namespace

void appendLine(ImportResultList &lines, std::string_view key, std::string_view value) {
    std::string line;
    line.reserve(key.size() + 1 + value.size());
    line.append(key).append(1, '=').append(value);
    lines.push_back(std::move(line));
}

std::string toCommaText(const ImportResultList &lines, const codepage::CodePage &codePage) {
    std::size_t size = 0;
    for (const std::string &line : lines)
        size += line.size() + 3; // room for the quotes and the comma
    std::string out;
    out.reserve(size);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += ',';
        if (needsQuotes(lines[i], codePage))
            appendQuoted(out, lines[i], codePage);
        else
            out += lines[i];
    }
    return out;
}

} // namespace velmoor::importers
