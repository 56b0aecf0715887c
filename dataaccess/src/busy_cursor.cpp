#include "busy_cursor.h"

#include "velmoor/dataaccess/session.h"

#include <QCursor>
#include <QGuiApplication>

namespace velmoor::da::detail {

BusyCursor::BusyCursor() {
    if (Session::defaultSession().sqlHourGlass() && qobject_cast<QGuiApplication *>(qApp)) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        shown_ = true;
    }
}

BusyCursor::~BusyCursor() {
    if (shown_)
        QGuiApplication::restoreOverrideCursor();
}

} // namespace velmoor::da::detail
