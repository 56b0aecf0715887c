#include "documents.h"

#include "base64_lines.h"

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
    return base64Lines(bytes);
}

} // namespace velmoor::testing
