// Decoding through the system's own conversions, by the table's code page
// number. Windows' tables give a character for some bytes that iconv leaves
// undefined: a byte that is not a character of its own (Windows reads 0xE9
// of US-ASCII as "i") or that the strict conversion refuses becomes U+FFFD,
// as it does on the other side.
#include "codepage/text_decoding.h"

#include <windows.h>

#include <array>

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

// One byte, one character: each byte's character, learnt once, is one that
// converts back to that very byte.
std::wstring decodeSingleByte(UINT codePage, std::string_view bytes) {
    std::array<wchar_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        wchar_t wc = 0;
        char back = 0;
        BOOL usedDefault = FALSE;
        const bool defined =
            MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, &byte, 1, &wc, 1) == 1 &&
            WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, &wc, 1, &back, 1, nullptr,
                                &usedDefault) == 1 &&
            !usedDefault && back == byte;
        table[static_cast<std::size_t>(b)] = defined ? wc : kReplacement;
    }
    std::wstring wide;
    wide.reserve(bytes.size());
    for (const char c : bytes)
        wide += table[static_cast<unsigned char>(c)];
    return wide;
}

// Lead and trail byte together, or one byte alone; a pair the code page
// refuses costs its lead byte, and the trail byte is read again on its own.
std::wstring decodeDoubleByte(UINT codePage, std::string_view bytes) {
    std::wstring wide;
    if (appendStrict(codePage, bytes.data(), static_cast<int>(bytes.size()), wide))
        return wide;
    wide.clear();
    for (std::size_t i = 0; i < bytes.size();) {
        const bool lead =
            i + 1 < bytes.size() && IsDBCSLeadByteEx(codePage, static_cast<BYTE>(bytes[i]));
        const int size = lead ? 2 : 1;
        if (appendStrict(codePage, bytes.data() + i, size, wide)) {
            i += static_cast<std::size_t>(size);
        } else {
            wide += kReplacement;
            ++i;
        }
    }
    return wide;
}

} // namespace

bool decodeToUtf8(const NamedEncoding &encoding, std::string_view bytes, std::string &utf8) {
    utf8.clear();
    const UINT codePage = encoding.windowsCodePage;
    CPINFO info{};
    if (!GetCPInfo(codePage, &info))
        return false;
    if (bytes.empty())
        return true;
    const std::wstring wide = info.MaxCharSize > 1 ? decodeDoubleByte(codePage, bytes)
                                                   : decodeSingleByte(codePage, bytes);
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
