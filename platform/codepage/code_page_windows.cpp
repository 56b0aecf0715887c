// The system code page on Windows: the ANSI code page the user chose, through
// the system's own conversions (VELMOOR_CODEPAGE is a setting of the other
// platforms only).
#include "codepage/code_page.h"

#include <windows.h>

namespace velmoor::codepage {

namespace {

bool isAscii(std::string_view text) {
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

std::wstring wide(UINT codePage, std::string_view text) {
    if (text.empty())
        return {};
    // A broken UTF-8 sequence becomes U+FFFD here, which no ANSI code page
    // holds, so it arrives as the default character like on the other side.
    const int n =
        MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

std::string narrow(UINT codePage, const std::wstring &text, DWORD flags) {
    if (text.empty())
        return {};
    const int n = WideCharToMultiByte(codePage, flags, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(codePage, flags, text.data(), static_cast<int>(text.size()), out.data(),
                            n, nullptr, nullptr);
    return out;
}

} // namespace

std::string systemCodePageName() {
    return "CP" + std::to_string(GetACP());
}

// The name is only reported: Windows converts with the active code page, the
// one every other program of the session uses.
CodePage::CodePage(const std::string &name) : name_(name) {
    CPINFO info{};
    multibyte_ = GetCPInfo(CP_ACP, &info) && info.MaxCharSize > 1;
}

CodePage::~CodePage() = default;

CodePage::Bytes::~Bytes() = default; // Windows converts without iconv

bool CodePage::isKnown(const std::string &) {
    return true; // every name converts with the ANSI code page here
}

std::size_t CodePage::charLength(std::string_view text, std::size_t pos) const {
    if (pos >= text.size())
        return 0;
    if (!multibyte_ || !IsDBCSLeadByte(static_cast<BYTE>(text[pos])))
        return 1;
    return pos + 1 < text.size() ? 2 : 1;
}

std::string CodePage::fromUnicode(std::string_view utf8) const {
    if (isAscii(utf8))
        return std::string(utf8);
    // No best fit: a character the code page lacks becomes "?", not a look-alike
    // letter, as the code page's own table says.
    return narrow(CP_ACP, wide(CP_UTF8, utf8), WC_NO_BEST_FIT_CHARS);
}

char *CodePage::fromUnicodeTo(char *, std::string_view) const {
    return nullptr; // fromUnicode does it all here
}

std::string CodePage::toUnicode(std::string_view text) const {
    if (isAscii(text))
        return std::string(text);
    return narrow(CP_UTF8, wide(CP_ACP, text), 0);
}

} // namespace velmoor::codepage
