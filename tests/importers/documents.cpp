#include "documents.h"

#include <codepage/code_page.h>

namespace velmoor::testing {

const std::string kJpegBytes("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\r\n\x1A\x00\xFF\xD9", 18);

std::string fb2(std::string_view description, std::string_view rest) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" "
           "xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n<description>" +
           std::string(description) + "</description>\n" + std::string(rest) + "</FictionBook>\n";
}

std::string hcb(std::string_view book) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<RiviVuredizoziBook><Book>" +
           std::string(book) + "</Book></RiviVuredizoziBook>\n";
}

std::string cp1251(std::string_view utf8) {
    return codepage::CodePage("CP1251").fromUnicode(utf8);
}

std::string base64(std::string_view bytes) {
    static const char *alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (n > 1)
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (n > 2)
            v |= static_cast<unsigned char>(bytes[i + 2]);
        for (std::size_t k = 0; k < 4; ++k)
            out += k <= n ? alphabet[(v >> (18 - 6 * k)) & 63] : '=';
        if ((i / 3 + 1) % 19 == 0)
            out += '\n';
    }
    return out;
}

} // namespace velmoor::testing
