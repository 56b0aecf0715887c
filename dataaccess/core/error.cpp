/*
 * Keeps an error's message both as a QString and as what()'s text.
 */
#include "velmoor/dataaccess/error.h"

namespace velmoor::da {

Error::Error(const QString &message)
    : std::runtime_error(message.toStdString()), message_(message) {}

} // namespace velmoor::da
