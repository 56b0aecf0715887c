/*
 * Builds a full window, brings the requested page to the front when the index is in range, shows
 * it, lets pending paint events run, and grabs its pixels before hiding it.
 */
#include "window_snapshot.h"

#include "window/app_builder.h"

#include <QCoreApplication>
#include <QTabWidget>

namespace velmoor::workbench {

QImage snapshotWindow(int pageIndex) {
    TAppBuilder window;
    window.setWindowTitle(QStringLiteral("Vendril"));
    if (pageIndex >= 0 && pageIndex < window.PC->count())
        window.PC->setCurrentIndex(pageIndex);
    window.show();
    QCoreApplication::processEvents();
    const QImage image = window.grab().toImage();
    window.hide();
    return image;
}

} // namespace velmoor::workbench
