#include "common/comma_text.h"

#include <array>
#include <cstring>

namespace velmoor::importers {

namespace {

constexpr bool isSpecial(char c) {
    return static_cast<unsigned char>(c) <= 32 || c == '"' || c == ',';
}

constexpr std::array<bool, 256> kSpecial = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = isSpecial(static_cast<char>(c));
    return t;
}();

// The line as the comma-separated form holds it, for code pages whose
// characters may take more than one byte.
std::string quotedMultibyte(std::string_view line, const codepage::CodePage &codePage) {
    bool special = false;
    for (std::size_t i = 0, n = 0; i < line.size() && !special; i += n) {
        n = codePage.charLength(line, i);
        special = n == 1 && isSpecial(line[i]);
    }
    if (!special)
        return std::string(line);
    std::string out(1, '"');
    for (std::size_t i = 0, n = 0; i < line.size(); i += n) {
        n = codePage.charLength(line, i);
        if (n == 1 && line[i] == '"')
            out += '"';
        out.append(line.substr(i, n));
    }
    out += '"';
    return out;
}

} // namespace

void ImportResultList::add(std::string_view key, std::string_view value) {
    std::string &out = startLine();
    out.append(key).append(1, '=').append(value);
    finishLine();
}

std::string &ImportResultList::startLine() {
    if (lineCount_ > 0)
        text_ += ',';
    lineStart_ = text_.size();
    return text_;
}

void ImportResultList::finishLine() {
    ++lineCount_;
    if (codePage_.isMultibyte()) {
        std::string line = quotedMultibyte(std::string_view(text_).substr(lineStart_), codePage_);
        text_.replace(lineStart_, std::string::npos, line);
        return;
    }
    char *line = text_.data() + lineStart_;
    const std::size_t length = text_.size() - lineStart_;
    std::size_t first = 0;
    while (first < length && !kSpecial[static_cast<unsigned char>(line[first])])
        ++first;
    if (first == length)
        return;
    std::size_t quotes = 0;
    for (const char *q = line + first;
         (q = static_cast<const char *>(std::memchr(q, '"', line + length - q))) != nullptr; ++q)
        ++quotes;
    // Quote the line in place: widen it, then move it right from its end in
    // stretches between double quotes, writing each of those twice.
    text_.resize(text_.size() + quotes + 2);
    line = text_.data() + lineStart_;
    char *to = line + length + quotes + 2;
    *--to = '"';
    std::size_t end = length;
    while (quotes > 0) {
        std::size_t q = end;
        while (line[--q] != '"') {
        }
        to -= end - q;
        std::memmove(to, line + q, end - q);
        *--to = '"';
        end = q;
        --quotes;
    }
    std::memmove(line + 1, line, end);
    line[0] = '"';
}

std::string toCommaText(const std::vector<std::string> &lines, const codepage::CodePage &codePage) {
    ImportResultList list(codePage);
    for (const std::string &line : lines) {
        list.startLine() += line;
        list.finishLine();
    }
    return list.commaText();
}

} // namespace velmoor::importers
