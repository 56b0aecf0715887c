#include "terminal_text.h"

#include <codepage/code_page.h>

namespace velmoor::host {

std::string toTerminal(std::string_view text) {
    // The host runs one command, so one converter for the whole run will do.
    static const codepage::CodePage codePage;
    return codePage.toUnicode(text);
}

} // namespace velmoor::host
