// The system 8-bit code page: the text of the plug-in boundary. Elsewhere than
// Windows it is the iconv code page named by VELMOOR_CODEPAGE (default CP1251).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmoor::codepage {

// The name of the system code page as iconv knows it.
std::string systemCodePageName();

class CodePage {
public:
    // Opens the conversions of the named code page; an unknown name falls back
    // to Latin-1 so that text still passes byte for byte. Besides iconv's
    // names, the DOS code pages iconv lacks are known by tables of our own:
    // "MAZOVIA" (Polish) and "KAMENICKY" (Czech and Slovak).
    explicit CodePage(const std::string &name = systemCodePageName());
    ~CodePage();
    CodePage(const CodePage &) = delete;
    CodePage &operator=(const CodePage &) = delete;

    // UTF-8 -> code page. Every character the code page cannot hold becomes
    // one "?"; a broken UTF-8 sequence becomes "?" as well.
    std::string fromUnicode(std::string_view utf8) const;
    // The same for a caller that builds a long text in place: writes to dst,
    // which has room for utf8.size() bytes, and returns the end. Null when the
    // tables do not do (a multibyte code page, or a character that iconv has
    // to write); fromUnicode gives the text then.
    char *fromUnicodeTo(char *dst, std::string_view utf8) const;

    // Code page -> UTF-8. A byte the code page does not define becomes "?".
    std::string toUnicode(std::string_view text) const;

    // Length in bytes of the code page character starting at text[pos]: 1 for
    // single-byte code pages, 2 (or more) for the lead byte of a multibyte one.
    // Never runs past the end of text.
    std::size_t charLength(std::string_view text, std::size_t pos) const;

    const std::string &name() const { return name_; }

    // Whether the name is one this class converts (iconv's or our own).
    static bool isKnown(const std::string &name);

    bool isMultibyte() const { return multibyte_; }

    // What is learnt of a code page's bytes once per process and shared by
    // every CodePage of that name: a folder of thousands of tables must not
    // hold a copy per table.
    struct Bytes {
        Bytes() = default;
        ~Bytes(); // closes the converters
        Bytes(const Bytes &) = delete;
        Bytes &operator=(const Bytes &) = delete;
        bool multibyte = false;
        std::array<bool, 256> lead{};
        // For single-byte code pages conversion goes through tables, which
        // is many times faster than iconv on short texts: each byte's UTF-8
        // text (empty when the byte is undefined), and each BMP character's
        // byte (-1 when the code page lacks it).
        std::array<std::string, 256> byteText;
        std::vector<std::int16_t> bmpByte;
        // iconv's converters (null for our own tables): opened once, since
        // each costs tens of kilobytes, and used under one lock, since a
        // converter holds state.
        void *toCp = nullptr;   // iconv_t UTF-8 -> code page
        void *fromCp = nullptr; // iconv_t code page -> UTF-8
    };

private:
    // The shared part of the named code page, learnt at the first use of the
    // name; null when iconv knows no such code page.
    static std::shared_ptr<Bytes> shared(const std::string &name);

    std::string name_;
    bool multibyte_ = false;
    std::shared_ptr<Bytes> bytes_;
};

} // namespace velmoor::codepage
