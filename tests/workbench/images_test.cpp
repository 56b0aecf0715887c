// The window's pictures come from the library's own resources.
#include "workbench_fixture.h"

#include "kit/image_list.h"
#include "window_snapshot.h"

#include <QImage>

namespace velmoor::workbench::test {
namespace {

// Something is drawn: not every pixel is transparent.
bool drawn(const QImage &image) {
    // Returns at the first pixel whose alpha is not zero. A fully transparent image, or one with
    // no pixels at all, gives false.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
    return false;
}

TEST(WorkbenchImages, EveryImageAndGlyphIsDrawn) {
    ImageList images;
    // Every index below kCount must render at kImageSize and draw something. Index kCount, one
    // past the end, must give a null icon.
    for (int i = 0; i < ImageList::kCount; ++i) {
        const QImage image = images.icon(i).pixmap(ImageList::kImageSize).toImage();
        EXPECT_EQ(image.size(), ImageList::kImageSize) << i;
        EXPECT_TRUE(drawn(image)) << "image " << i;
    }
    EXPECT_TRUE(images.icon(ImageList::kCount).isNull());
    // The four toolbar glyphs are 19 by 19 and the next four are 16 by 16; an unknown name gives a
    // null pixmap.
    for (const char *name : {"OPENTABLE", "DROPTABLE", "OPENFILE", "SAVEFILE"})
        EXPECT_EQ(images.glyph(QLatin1String(name)).size(), QSize(19, 19)) << name;
    for (const char *name : {"FILTER", "FIND", "SQLHELP", "EXEC"}) {
        EXPECT_EQ(images.glyph(QLatin1String(name)).size(), QSize(16, 16)) << name;
        EXPECT_TRUE(drawn(images.glyph(QLatin1String(name)).toImage())) << name;
    }
    EXPECT_TRUE(images.glyph(QStringLiteral("NOSUCH")).isNull());
    EXPECT_TRUE(drawn(images.windowIcon().pixmap(32, 32).toImage()));
}

using WindowSnapshotTest = WorkbenchTest;

TEST_F(WindowSnapshotTest, PicturesTheWindowWithoutItsModalLoopOrASettingsWrite) {
    // The snapshot must still be at least 635 by 470. The "Page index" setting must not have been
    // written.
    const QImage image = snapshotWindow(0);
    EXPECT_GE(image.width(), 635);
    EXPECT_GE(image.height(), 470);
    EXPECT_FALSE(isStored(QStringLiteral("Page index")));
}

} // namespace
} // namespace velmoor::workbench::test
