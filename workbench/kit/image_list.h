// The window's pictures: the numbered image list of the tool bar, menus and
// tabs, and the named button glyphs. All are drawn from the SVG files in the
// library's resources, so they stay sharp at any size.
#pragma once

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QSize>

namespace velmoor::workbench {

class ImageList : public QObject {
    Q_OBJECT
public:
    // The image roles, by index.
    enum Image {
        Connect = 0,
        OpenScript = 1,
        SaveScript = 2,
        Font = 3,
        Generator = 4,
        Execute = 5,
        Refresh = 6,
        OpenLocalTable = 7,
        SaveData = 8,
        Stop = 9,
        EmptyTable = 10,
        ScriptTab = 11,
        ResultTab = 12,
        Database = 13,
        EditorOptions = 14,
        ScriptCount = 15,
        Disconnect = 16,
        Cut = 17,
        Copy = 18,
        Paste = 19,
        Help = 20,
    };
    static constexpr int kCount = 21;
    static constexpr QSize kImageSize{20, 20};

    explicit ImageList(QObject *parent = nullptr);

    // The image of that index; a null icon for an index outside the list.
    QIcon icon(int index) const;
    // The button glyph of that name ("FILTER", "OPENFILE", ...) at its size;
    // a null pixmap for a name that is not known.
    QPixmap glyph(const QString &name) const;
    QIcon windowIcon() const;

private:
    mutable QHash<int, QIcon> icons_;
    mutable QHash<QString, QPixmap> glyphs_;
};

} // namespace velmoor::workbench
