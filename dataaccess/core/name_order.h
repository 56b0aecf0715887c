// The order table names are listed in.
#pragma once

#include <QStringList>

#include <algorithm>

namespace velmoor::da::detail {

// Ignoring letter case; names that differ only in case by their code points.
inline void sortNames(QStringList &names) {
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
}

} // namespace velmoor::da::detail
