#include "local_writer.h"

#include "codepage/code_page.h"

namespace velmoor::da::detail {

bool textInCodePage(const codepage::CodePage &codePage, sqlite3_value *value, const QString &field,
                    std::string &bytes, QString &error) {
    const std::string utf8(reinterpret_cast<const char *>(sqlite3_value_text(value)),
                           size_t(sqlite3_value_bytes(value)));
    bytes = codePage.fromUnicode(utf8);
    // The code page may lack a character: converting back shows it, and the
    // value is refused rather than stored with "?" in its place.
    if (codePage.toUnicode(bytes) != utf8) {
        error = QStringLiteral("The text for field %1 has characters that code page %2 "
                               "cannot hold")
                    .arg(field, QString::fromStdString(codePage.name()));
        return false;
    }
    return true;
}

} // namespace velmoor::da::detail
