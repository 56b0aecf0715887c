#include "application.h"

#include <QApplication>
#include <QByteArray>

#include <memory>

namespace velmoor::workbench {

namespace {

bool hasDisplay() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

QApplication *ensureApplication() {
    if (QCoreApplication *existing = QCoreApplication::instance())
        return qobject_cast<QApplication *>(existing);

    static int argc = 1;
    static char name[] = "vendril";
    static char *argv[] = {name, nullptr};
    // Destroyed when the library is unloaded, after the session made later.
    static std::unique_ptr<QApplication> own;
#ifndef _WIN32
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !hasDisplay())
        qputenv("QT_QPA_PLATFORM", "xcb;offscreen");
#endif
    own = std::make_unique<QApplication>(argc, argv);
    return own.get();
}

} // namespace velmoor::workbench
