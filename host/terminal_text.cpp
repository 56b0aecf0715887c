#include "terminal_text.h"

#include <cerrno>
#include <cstdlib>
#include <iconv.h>

namespace velmoor::host {

std::string systemCodePage() {
    const char *cp = std::getenv("VELMOOR_CODEPAGE");
    return cp && *cp ? cp : "CP1251";
}

std::string toTerminal(std::string_view text) {
    iconv_t cd = iconv_open("UTF-8", systemCodePage().c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::string(text);
    std::string out;
    char buf[4096];
    char *in = const_cast<char *>(text.data());
    size_t inLeft = text.size();
    while (inLeft > 0) {
        char *o = buf;
        size_t oLeft = sizeof buf;
        size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buf, o - buf);
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            out += '?';
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    return out;
}

} // namespace velmoor::host
