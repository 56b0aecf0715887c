// The native handle Qt's driver hands out, taken as the engine's own type.
#pragma once

#include <QVariant>

namespace velmoor::da::detail {

// Qt names the handle's type by the header's typedef or by the struct
// behind it, depending on how the driver was built; another driver's
// handle gives nullptr.
template <typename T>
T *handleAs(const QVariant &handle, const char *typedefName, const char *structName) {
    if (!handle.isValid() || (qstrcmp(handle.typeName(), typedefName) != 0 &&
                              qstrcmp(handle.typeName(), structName) != 0))
        return nullptr;
    return *static_cast<T *const *>(handle.constData());
}

} // namespace velmoor::da::detail
