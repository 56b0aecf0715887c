#include "codepage/text_decoding.h"

#include <cerrno>
#include <iconv.h>

namespace velmoor::codepage {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

class Converter {
public:
    explicit Converter(const char *from) : cd_(iconv_open("UTF-8", from)) {}
    ~Converter() {
        if (ok())
            iconv_close(cd_);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

} // namespace

bool decodeToUtf8(const NamedEncoding &encoding, std::string_view bytes, std::string &utf8) {
    utf8.clear();
    const Converter converter(encoding.iconvName);
    if (!converter.ok())
        return false;
    utf8.reserve(bytes.size() * 2);
    char *src = const_cast<char *>(bytes.data());
    std::size_t srcLeft = bytes.size();
    char buffer[16384];
    while (srcLeft > 0) {
        char *dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        const std::size_t r = iconv(converter.get(), &src, &srcLeft, &dst, &dstLeft);
        utf8.append(buffer, static_cast<std::size_t>(dst - buffer));
        if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // An undefined byte, or a character cut off by the end of the
            // text: that byte alone is lost.
            utf8 += kReplacement;
            ++src;
            --srcLeft;
            iconv(converter.get(), nullptr, nullptr, nullptr, nullptr);
        }
    }
    char *dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    iconv(converter.get(), nullptr, nullptr, &dst, &dstLeft);
    utf8.append(buffer, static_cast<std::size_t>(dst - buffer));
    return true;
}

} // namespace velmoor::codepage
