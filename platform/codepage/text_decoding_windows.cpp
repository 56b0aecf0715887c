// Decoding through the system's own conversions, by the table's code page
// number. Windows' tables give a character for some bytes that iconv leaves
// undefined; asking strictly, byte by byte where the text as a whole is
// refused, makes both sides lose the same bytes.
#include "codepage/text_decoding.h"

#include <windows.h>

namespace velmoor::codepage {

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

// Appends the characters of a piece that the code page defines throughout.
bool appendStrict(UINT codePage, const char *bytes, int size, std::wstring &out) {
    const int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes, size, nullptr, 0);
    if (n <= 0)
        return false;
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(n));
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes, size, &out[at], n);
    return true;
}

} // namespace

bool decodeToUtf8(const NamedEncoding &encoding, std::string_view bytes, std::string &utf8) {
    utf8.clear();
    const UINT codePage = encoding.windowsCodePage;
    CPINFO info{};
    if (!GetCPInfo(codePage, &info))
        return false;
    std::wstring wide;
    if (!bytes.empty() &&
        !appendStrict(codePage, bytes.data(), static_cast<int>(bytes.size()), wide)) {
        wide.clear();
        for (std::size_t i = 0; i < bytes.size();) {
            const bool lead = info.MaxCharSize > 1 && i + 1 < bytes.size() &&
                              IsDBCSLeadByteEx(codePage, static_cast<BYTE>(bytes[i]));
            const int size = lead ? 2 : 1;
            if (appendStrict(codePage, bytes.data() + i, size, wide)) {
                i += static_cast<std::size_t>(size);
            } else {
                wide += kReplacement;
                ++i;
            }
        }
    }
    if (wide.empty())
        return true;
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                      nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return false;
    utf8.resize(static_cast<std::size_t>(n));
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n,
                        nullptr, nullptr);
    return true;
}

} // namespace velmoor::codepage
