#include "engine.h"
#include "velmoor/dataaccess/database.h"

namespace velmoor::da {

QStringList Database::tableNames() const {
    // An alias of unknown type, or a folder alias not yet connected.
    if (kind() == DatabaseKind::Unknown || kind() == DatabaseKind::Standard)
        return {};
    return detail::engineFor(kind()).tableNames(const_cast<Database &>(*this));
}

} // namespace velmoor::da
