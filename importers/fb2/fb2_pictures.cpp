/*
 * Finds the pictures an FB2 link element points to. The href target is compared with the id of
 * each "binary" element collected by the reader, and each match with a JPEG content type goes to
 * appendTemporaryPicture under the given file name and key. The list keeps a reference to the
 * document, so the document must outlive it.
 */
#include "fb2_pictures.h"

#include <common/temporary_picture.h>
#include <common/text_rules.h>

#include <utility>

namespace velmoor::importers::fb2 {

PictureList::PictureList(const XmlDocument &document, std::vector<XmlNode> binaries)
    : document_(document), binaries_(std::move(binaries)) {}

void PictureList::appendLinked(const XmlNode &link, std::string_view fileName, std::string_view key,
                               ImportResultList &lines) const {
    // Normally "#id"; whatever stands first is dropped, so a link without
    // "#" matches nothing.
    std::string target = document_.rawText(link.attribute("xlink:href"));
    // The first byte is dropped whatever it is, so "#cover" becomes "cover".
    if (!target.empty())
        target.erase(0, 1);
    // Every binary that matches is written, not just the first, so duplicate ids append one line
    // each under the same file name and key.
    for (const XmlNode &binary : binaries_) {
        if (!equalsIgnoreAsciiCase(document_.rawText(binary.attribute("id")), target))
            continue;
        // Letter case is ignored here, so "IMAGE/JPEG" passes while any other type is skipped.
        if (!equalsIgnoreAsciiCase(document_.rawText(binary.attribute("content-type")),
                                   "image/jpeg"))
            continue;
        appendTemporaryPicture(binary, fileName, key, lines);
    }
}

} // namespace velmoor::importers::fb2
