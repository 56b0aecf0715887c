#include "odbc_native.h"

#include "core/database_state.h"
#include "odbc_catalog.h"
#include "velmoor/dataaccess/database.h"

namespace velmoor::da::detail {

namespace {

// The name as the driver knows it: quoted the layer's way, or as written.
QString odbcUnquoted(const Database &db, const QString &relation) {
    const QString quote = stateOf(const_cast<Database &>(db)).identifierQuote;
    const QString s = relation.trimmed();
    if (quote.isEmpty() || s.size() < 2 || !s.startsWith(quote) || !s.endsWith(quote))
        return s;
    QString inner = s.mid(quote.size(), s.size() - 2 * quote.size());
    return inner.replace(quote + quote, quote);
}

} // namespace

// ODBC knows no record address every driver has: the primary key, as the
// driver reports it; a table without one (or a view) stays read-only and
// is read in whatever order the database gives.
RecordIdentity odbcIdentity(Database &db, const QString &relation) {
    RecordIdentity id;
    // The catalog call runs a statement of its own on the connection.
    claimConnection(db, nullptr, false);
    const QStringList pk =
        odbcPrimaryKey(odbcConnection(db.connection()), odbcUnquoted(db, relation));
    for (const QString &c : pk)
        id.key << db.quoteIdentifier(c);
    return id;
}
} // namespace velmoor::da::detail
