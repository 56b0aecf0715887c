#include "common/temporary_picture.h"

#include "common/base64.h"

#include <tempfile/file_replace.h>
#include <tempfile/temp_folder.h>

#include <cstring>
#include <memory>

namespace velmoor::importers {

namespace {

// Pictures are decoded and written a piece at a time: a cover may be tens of
// megabytes, and a piece that stays in the cache is written faster than a
// whole picture held in memory first.
constexpr std::size_t kPiece = 64 * 1024;

// Base64-decodes the NUL-terminated text into file; false when the text is
// not valid Base64 or the file cannot be written.
bool writeDecoded(const char *text, tempfile::FileReplacement &file) {
    const auto bytes = std::make_unique<char[]>(Base64Decoder::room(kPiece));
    Base64Decoder decoder;
    for (;;) {
        // Measured a piece at a time too, while the piece is being read anyway.
        const std::size_t length = ::strnlen(text, kPiece);
        const char *end = decoder.decode(std::string_view(text, length), bytes.get());
        if (!end || !file.write(std::string_view(bytes.get(), end - bytes.get())))
            return false;
        if (length < kPiece)
            return decoder.complete();
        text += length;
    }
}

} // namespace

void appendTemporaryPicture(const XmlNode &element, std::string_view fileName, std::string_view key,
                            ImportResultList &lines) {
    const std::string folder = tempfile::temporaryFolder();
    if (folder.empty())
        return;
    const std::string path = folder + std::string(fileName);
    // Base64 is plain ASCII, the same in every decoding, so the parser's own
    // text is read without a copy.
    tempfile::FileReplacement file(path);
    if (!file.isOpen() || !writeDecoded(element.valueTextStart(), file) || !file.commit())
        return;
    lines.add(key, path);
}

} // namespace velmoor::importers
