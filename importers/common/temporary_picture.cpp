#include "common/temporary_picture.h"

#include "common/base64.h"

#include <tempfile/file_replace.h>
#include <tempfile/temp_folder.h>

namespace velmoor::importers {

void appendTemporaryPicture(const XmlNode &element, std::string_view fileName, std::string_view key,
                            ImportResultList &lines) {
    // Base64 is plain ASCII, the same in every decoding, so the parser's own
    // text is read without a copy.
    const std::optional<std::string> bytes = decodeBase64(element.valueText());
    if (!bytes)
        return;
    const std::string folder = tempfile::temporaryFolder();
    if (folder.empty())
        return;
    const std::string path = folder + std::string(fileName);
    if (!tempfile::replaceFile(path, *bytes))
        return;
    lines.add(key, path);
}

} // namespace velmoor::importers
