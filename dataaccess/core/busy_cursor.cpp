#include "busy_cursor.h"

#include "velmoor/dataaccess/session.h"

namespace velmoor::da::detail {

BusyCursor::BusyCursor() {
    const Session &session = Session::defaultSession();
    if (!session.sqlHourGlass())
        return;
    // Read once: the indicator may change on another thread meanwhile.
    const Session::BusyIndicator indicator = session.busyIndicator();
    if (indicator && indicator(true))
        shownBy_ = indicator;
}

BusyCursor::~BusyCursor() {
    if (shownBy_)
        shownBy_(false);
}

} // namespace velmoor::da::detail
