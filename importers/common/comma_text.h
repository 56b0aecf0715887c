// The import result list, kept from the start in the comma-separated form in
// which the host receives it: one buffer for the whole list, each line quoted
// as it is finished, so a book of many lines costs no string per line.
#pragma once

#include <codepage/code_page.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmoor::importers {

// Lines of 8-bit text in the system code page, each key=value, in the order
// the reader met them. A line holding a character of code 32 or less, a double
// quote or a comma goes between double quotes with its quotes doubled; the
// line is scanned by characters of the code page, so a trail byte of a
// double-byte character is never taken for one of those. Lines are joined
// with commas.
class ImportResultList {
public:
    explicit ImportResultList(const codepage::CodePage &codePage) : codePage_(codePage) {}

    // Appends the line key=value.
    void add(std::string_view key, std::string_view value);

    // A line built in pieces: append its text to the string startLine()
    // returns, then call finishLine(). Nothing else may touch the list in
    // between.
    std::string &startLine();
    void finishLine();

    bool empty() const { return lineCount_ == 0; }

    // The comma-separated form of the lines so far.
    const std::string &commaText() const { return text_; }
    // Hands the text over without a copy; the list is done with then.
    std::string takeCommaText() { return std::move(text_); }

private:
    const codepage::CodePage &codePage_;
    std::string text_;
    std::size_t lineStart_ = 0;
    std::size_t lineCount_ = 0;
};

// The comma-separated form of a list of whole lines.
std::string toCommaText(const std::vector<std::string> &lines, const codepage::CodePage &codePage);

} // namespace velmoor::importers
