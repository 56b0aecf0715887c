#include "velmoor/dataaccess/wait_cursor.h"

#include "velmoor/dataaccess/session.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

namespace velmoor::da {

namespace {

bool showWaitCursor(bool busy) {
    // The cursor belongs to the GUI thread of a GUI application: a call on
    // another thread (a background count) or in a program without a GUI
    // shows nothing.
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return false;
    if (busy)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
    return true;
}

} // namespace

void installWaitCursor() {
    Session::defaultSession().setBusyIndicator(&showWaitCursor);
}

} // namespace velmoor::da
