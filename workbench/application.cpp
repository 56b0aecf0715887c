#include "application.h"

#include <QApplication>
#include <QByteArray>

#include <cstdlib>

namespace velmoor::workbench {

namespace {

bool hasDisplay() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// The application the library made, or nullptr (the host has its own).
QApplication *own = nullptr;

void deleteOwnApplication() {
    delete own;
    own = nullptr;
}

} // namespace

QApplication *ensureApplication() {
    if (QCoreApplication *existing = QCoreApplication::instance())
        return qobject_cast<QApplication *>(existing);

    static int argc = 1;
    static char name[] = "vendril";
    static char *argv[] = {name, nullptr};
#ifndef _WIN32
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !hasDisplay())
        qputenv("QT_QPA_PLATFORM", "xcb;offscreen");
#endif
    // Kept until arrangeApplicationTeardown's routine: not a static object,
    // whose destructor would run at exit after Qt's own globals went.
    own = new QApplication(argc, argv);
    return own;
}

void arrangeApplicationTeardown() {
    // Registered after every Qt global the window made, so at exit it runs
    // before they go; at an unload of the library Qt is whole anyway. Each
    // registration is later than the last; the first to run deletes.
    if (own)
        std::atexit(&deleteOwnApplication);
}

} // namespace velmoor::workbench
