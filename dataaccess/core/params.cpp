/*
 * Looks up a query's parameters by name regardless of letter case, lists their names, and replaces
 * the list with fresh entries.
 */
#include "velmoor/dataaccess/params.h"

namespace velmoor::da {

Param *Params::find(const QString &name) {
    for (auto &p : items_)
        if (p.name().compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

const Param *Params::find(const QString &name) const {
    return const_cast<Params *>(this)->find(name);
}

QStringList Params::names() const {
    QStringList out;
    for (const auto &p : items_)
        out << p.name();
    return out;
}

void Params::rebuild(const QStringList &names) {
    // Old values are dropped; each new Param starts with no value and type ftUnknown.
    items_.clear();
    for (const auto &n : names)
        items_.emplace_back(n);
}

} // namespace velmoor::da
