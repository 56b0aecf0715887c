#include "common/comma_text.h"

#include <cstdint>
#include <cstring>

namespace velmoor::importers {

namespace {

constexpr bool isSpecial(char c) {
    return static_cast<unsigned char>(c) <= 32 || c == '"' || c == ',';
}

// Eight bytes at a time: a nonzero answer when one of them is zero, or less
// than n (n at most 128). Exact as a yes or no.
constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHigh = 0x8080808080808080ull;

constexpr std::uint64_t hasZero(std::uint64_t x) {
    return (x - kOnes) & ~x & kHigh;
}
constexpr std::uint64_t hasLess(std::uint64_t x, unsigned n) {
    return (x - kOnes * n) & ~x & kHigh;
}

// Whether a line of a single-byte code page needs quotes, and whether it
// holds double quotes (each to be written twice).
void scanLine(const char *line, std::size_t length, bool &special, bool &quotes) {
    std::uint64_t anySpecial = 0, anyQuote = 0;
    std::size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        std::uint64_t x;
        std::memcpy(&x, line + i, 8);
        const std::uint64_t quote = hasZero(x ^ (kOnes * '"'));
        anyQuote |= quote;
        anySpecial |= quote | hasLess(x, 33) | hasZero(x ^ (kOnes * ','));
    }
    for (; i < length; ++i) {
        anyQuote |= line[i] == '"';
        anySpecial |= isSpecial(line[i]);
    }
    special = anySpecial != 0;
    quotes = anyQuote != 0;
}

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
    TextBuffer &out = startLine();
    out.append(key);
    out.append('=');
    out.append(value);
    finishLine();
}

TextBuffer &ImportResultList::startLine() {
    if (lineCount_ > 0)
        text_.append(',');
    // Most lines of a book hold a blank; the opening quote is written at
    // once and taken back from a line that needs none.
    lineStart_ = text_.size();
    text_.append('"');
    return text_;
}

void ImportResultList::finishLine() {
    ++lineCount_;
    const std::size_t begin = lineStart_ + 1;
    const std::size_t length = text_.size() - begin;
    if (codePage_.isMultibyte()) {
        const std::string line = quotedMultibyte(text_.view().substr(begin, length), codePage_);
        text_.truncate(lineStart_);
        text_.append(line);
        return;
    }
    bool special = false, quotes = false;
    scanLine(text_.data() + begin, length, special, quotes);
    if (!special) {
        text_.erase(lineStart_, 1);
        return;
    }
    if (quotes) {
        // Rare: rebuild the line with each double quote written twice.
        const std::string line(text_.view().substr(begin, length));
        text_.truncate(begin);
        for (const char c : line) {
            text_.append(c);
            if (c == '"')
                text_.append('"');
        }
    }
    text_.append('"');
}

std::string toCommaText(const std::vector<std::string> &lines, const codepage::CodePage &codePage) {
    ImportResultList list(codePage);
    for (const std::string &line : lines) {
        list.startLine().append(line);
        list.finishLine();
    }
    return std::string(list.commaText());
}

} // namespace velmoor::importers
