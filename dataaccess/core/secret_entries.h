// Which entries of an alias hold a secret, so that they are never listed.
#pragma once

#include <QString>

namespace velmoor::da::detail {

// PWD, PASSWORD and any name containing "pass", ignoring letter case.
inline bool isPasswordEntry(const QString &name) {
    const QString n = name.trimmed();
    return n.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0 ||
           n.contains(QLatin1String("pass"), Qt::CaseInsensitive);
}

} // namespace velmoor::da::detail
