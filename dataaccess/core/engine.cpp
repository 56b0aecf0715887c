#include "engine.h"

namespace velmoor::da::detail {

namespace {

// Every kind an engine serves, in the order their own aliases are asked.
constexpr DatabaseKind kServed[] = {DatabaseKind::SQLite, DatabaseKind::PostgreSQL,
                                    DatabaseKind::ODBC, DatabaseKind::Standard};

} // namespace

DatabaseKind ownAliasKind(const QString &name, QString *spelled) {
    for (const DatabaseKind kind : kServed) {
        const QString found = engineFor(kind).ownAlias(name);
        if (!found.isEmpty()) {
            if (spelled)
                *spelled = found;
            return kind;
        }
    }
    return DatabaseKind::Unknown;
}

QStringList ownAliasNames() {
    QStringList names;
    for (const DatabaseKind kind : kServed)
        names << engineFor(kind).ownAliasNames();
    return names;
}

} // namespace velmoor::da::detail
