#pragma once

#include "velmoor/dataaccess/param.h"

#include <QStringList>

#include <vector>

namespace velmoor::da {

// The parameter list of a query: one entry per distinct `:name` of the text,
// in order of first appearance; every occurrence of a name takes its value.
class Params {
public:
    int count() const { return int(items_.size()); }
    Param &at(int i) { return items_.at(size_t(i)); }
    const Param &at(int i) const { return items_.at(size_t(i)); }
    // By name, ignoring letter case; nullptr when absent.
    Param *find(const QString &name);
    const Param *find(const QString &name) const;
    QStringList names() const;

    // Replaces the list by these names, keeping nothing.
    void rebuild(const QStringList &names);

private:
    std::vector<Param> items_;
};

} // namespace velmoor::da
