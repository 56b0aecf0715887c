#include "common/comma_text.h"

namespace velmoor::importers {

namespace {

bool isSpecial(char c) {
    return static_cast<unsigned char>(c) <= 32 || c == '"' || c == ',';
}

bool needsQuotes(const std::string &line, const codepage::CodePage &codePage) {
    for (std::size_t i = 0; i < line.size(); i += codePage.charLength(line, i))
        if (isSpecial(line[i]))
            return true;
    return false;
}

void appendQuoted(std::string &out, const std::string &line, const codepage::CodePage &codePage) {
    out += '"';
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
    std::string out;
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
