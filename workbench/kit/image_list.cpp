#include "image_list.h"

#include <array>

namespace velmoor::workbench {

namespace {

constexpr std::array<const char *, ImageList::kCount> kImageFiles = {
    "connect",   "openscript",  "savescript", "font",       "generator", "execute",   "refresh",
    "opentable", "savedata",    "stop",       "emptytable", "scripttab", "resulttab", "database",
    "options",   "scriptcount", "disconnect", "cut",        "copy",      "paste",     "help",
};

struct GlyphFile {
    const char *name;
    const char *file;
    int size;
};

constexpr std::array<GlyphFile, 9> kGlyphs = {{
    {"OPENTABLE", "opentable", 19},
    {"DROPTABLE", "emptytable", 19},
    {"FILTER", "filter", 16},
    {"FIND", "find", 16},
    {"OPENFILE", "openscript", 19},
    {"SAVEFILE", "savescript", 19},
    {"SQLHELP", "generator", 16},
    {"EXEC", "execute", 16},
    {"OK", "ok", 16},
}};

QString resourcePath(const char *file) {
    return QStringLiteral(":/vendril/images/") + QLatin1String(file) + QStringLiteral(".svg");
}

} // namespace

ImageList::ImageList(QObject *parent) : QObject(parent) {}

QIcon ImageList::icon(int index) const {
    if (index < 0 || index >= kCount)
        return QIcon();
    auto it = icons_.find(index);
    if (it == icons_.end())
        it = icons_.insert(index, QIcon(resourcePath(kImageFiles[index])));
    return *it;
}

QPixmap ImageList::glyph(const QString &name) const {
    auto it = glyphs_.find(name);
    if (it != glyphs_.end())
        return *it;
    for (const GlyphFile &g : kGlyphs) {
        if (name == QLatin1String(g.name)) {
            const QPixmap pixmap = QIcon(resourcePath(g.file)).pixmap(QSize(g.size, g.size));
            glyphs_.insert(name, pixmap);
            return pixmap;
        }
    }
    return QPixmap();
}

QIcon ImageList::windowIcon() const {
    return QIcon(resourcePath("window"));
}

} // namespace velmoor::workbench
