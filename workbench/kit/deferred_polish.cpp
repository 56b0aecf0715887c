/*
 * A null receiver makes one call drop every object's waiting polish request.
 */
#include "deferred_polish.h"

#include <QCoreApplication>
#include <QEvent>

namespace velmoor::workbench {

void deferPendingPolish() {
    QCoreApplication::removePostedEvents(nullptr, QEvent::PolishRequest);
}

} // namespace velmoor::workbench
