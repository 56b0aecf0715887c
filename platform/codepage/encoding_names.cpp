#include "codepage/encoding_names.h"

#include "codepage/ascii_case.h"

namespace velmoor::codepage {

namespace {

// The names are those of the IANA registry that books are known to carry, and
// the short forms that programs write. The code pages with two bytes per
// character are taken in Windows' own form (CP932 for Shift_JIS, GBK for
// GB2312, UHC for EUC-KR): each is a superset of the standard it is named
// after, and iconv's standard tables differ from Windows' in a few bytes
// (the yen sign of Shift_JIS), which would give other text on Windows.
constexpr NamedEncoding kEncodings[] = {
    {kUtf8CodePage, "UTF-8", "UTF-8 UTF8"},
    {kUtf16CodePage, "UTF-16", "UTF-16 UTF-16LE UTF-16BE ISO-10646-UCS-2 UCS-2"},
    {1250, "CP1250", "windows-1250 cp1250 x-cp1250"},
    {1251, "CP1251", "windows-1251 cp1251 x-cp1251"},
    {1252, "CP1252", "windows-1252 cp1252 x-cp1252"},
    {1253, "CP1253", "windows-1253 cp1253"},
    {1254, "CP1254", "windows-1254 cp1254"},
    {1255, "CP1255", "windows-1255 cp1255"},
    {1256, "CP1256", "windows-1256 cp1256"},
    {1257, "CP1257", "windows-1257 cp1257"},
    {1258, "CP1258", "windows-1258 cp1258"},
    {874, "CP874", "windows-874 cp874 TIS-620"},
    {20866, "KOI8-R", "KOI8-R KOI8R csKOI8R"},
    {21866, "KOI8-U", "KOI8-U KOI8U"},
    {866, "CP866", "IBM866 CP866 866 csIBM866"},
    {855, "CP855", "IBM855 CP855 855 csIBM855"},
    {437, "CP437", "IBM437 CP437 437 csPC8CodePage437"},
    {850, "CP850", "IBM850 CP850 850 csPC850Multilingual"},
    {852, "CP852", "IBM852 CP852 852 csPCp852"},
    {28591, "ISO-8859-1", "ISO-8859-1 ISO8859-1 ISO_8859-1 latin1 l1"},
    {28592, "ISO-8859-2", "ISO-8859-2 ISO8859-2 ISO_8859-2 latin2 l2"},
    {28593, "ISO-8859-3", "ISO-8859-3 ISO8859-3 ISO_8859-3 latin3 l3"},
    {28594, "ISO-8859-4", "ISO-8859-4 ISO8859-4 ISO_8859-4 latin4 l4"},
    {28595, "ISO-8859-5", "ISO-8859-5 ISO8859-5 ISO_8859-5 cyrillic"},
    {28596, "ISO-8859-6", "ISO-8859-6 ISO8859-6 ISO_8859-6 arabic"},
    {28597, "ISO-8859-7", "ISO-8859-7 ISO8859-7 ISO_8859-7 greek"},
    {28598, "ISO-8859-8", "ISO-8859-8 ISO8859-8 ISO_8859-8 hebrew"},
    {28599, "ISO-8859-9", "ISO-8859-9 ISO8859-9 ISO_8859-9 latin5 l5"},
    {28603, "ISO-8859-13", "ISO-8859-13 ISO8859-13 ISO_8859-13"},
    {28605, "ISO-8859-15", "ISO-8859-15 ISO8859-15 ISO_8859-15 latin-9"},
    {20127, "ASCII", "US-ASCII ASCII"},
    {932, "CP932", "Shift_JIS windows-31j cp932 MS_Kanji csShiftJIS"},
    {936, "GBK", "GBK GB2312 cp936 csGB2312"},
    {949, "UHC", "EUC-KR cp949 ks_c_5601-1987 csEUCKR"},
    {950, "CP950", "Big5 cp950 csBig5"},
};

bool listed(std::string_view names, std::string_view name) {
    while (!names.empty()) {
        const std::size_t blank = names.find(' ');
        if (equalsIgnoreAsciiCase(names.substr(0, blank), name))
            return true;
        names.remove_prefix(blank == std::string_view::npos ? names.size() : blank + 1);
    }
    return false;
}

} // namespace

const NamedEncoding *findEncoding(std::string_view name) {
    if (name.empty())
        return nullptr;
    for (const NamedEncoding &e : kEncodings)
        if (listed(e.names, name))
            return &e;
    return nullptr;
}

std::span<const NamedEncoding> namedEncodings() {
    return kEncodings;
}

} // namespace velmoor::codepage
