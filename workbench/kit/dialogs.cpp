/*
 * Keeps the implementation in one function-local static; dialogs() builds a QtDialogs there
 * whenever it is empty, so installing nullptr falls back on next use.
 */
#include "dialogs.h"

#include "qt_dialogs.h"

namespace velmoor::workbench {

namespace {

std::unique_ptr<Dialogs> &installed() {
    static std::unique_ptr<Dialogs> current;
    return current;
}

} // namespace

Dialogs &dialogs() {
    auto &current = installed();
    if (!current)
        current = std::make_unique<QtDialogs>();
    return *current;
}

std::unique_ptr<Dialogs> installDialogs(std::unique_ptr<Dialogs> replacement) {
    auto previous = std::move(installed());
    installed() = std::move(replacement);
    return previous;
}

} // namespace velmoor::workbench
