// vendril-snapshot: renders the workbench's window to a PNG file without
// showing it to anybody (offscreen platform), for the README and for machines
// without a display.
#include "window_snapshot.h"

#include <QApplication>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char **argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: vendril-snapshot OUT.png [PAGE-INDEX]\n");
        return 2;
    }
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const int page = argc == 3 ? std::atoi(argv[2]) : -1;
    const QImage image = velmoor::workbench::snapshotWindow(page);
    if (image.isNull() || !image.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "vendril-snapshot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
