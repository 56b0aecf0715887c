// The import result list, kept from the start in the comma-separated form in
// which the host receives it: one buffer for the whole list, each line quoted
// as it is finished, so a book of many lines costs no string per line and the
// text goes to the host without a copy.
#pragma once

#include "common/text_buffer.h"

#include <codepage/code_page.h>

#include <cstddef>
#include <string>
#include <string_view>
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
    // sizeHint: about how long the text may grow. The room is taken at once
    // but costs memory only where it is written, and a long list is spared
    // copying itself as it grows.
    explicit ImportResultList(const codepage::CodePage &codePage, std::size_t sizeHint = 0)
        : codePage_(codePage) {
        text_.reserve(sizeHint);
    }

    // Appends the line key=value.
    void add(std::string_view key, std::string_view value);

    // A line built in pieces: append its text to the buffer startLine()
    // returns, then call finishLine(). Nothing else may touch the list in
    // between.
    TextBuffer &startLine();
    void finishLine();

    // The comma-separated form of the lines so far.
    std::string_view commaText() const { return text_.view(); }
    // Hands that text over for ResultText (NULL when empty); the list is
    // done with then.
    char *releaseCommaText() { return text_.release(); }

private:
    const codepage::CodePage &codePage_;
    TextBuffer text_;
    std::size_t lineStart_ = 0; // where the line's opening quote stands
    std::size_t lineCount_ = 0;
};

// The comma-separated form of a list of whole lines.
std::string toCommaText(const std::vector<std::string> &lines, const codepage::CodePage &codePage);

} // namespace velmoor::importers
