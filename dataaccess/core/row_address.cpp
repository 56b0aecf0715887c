/*
 * Asks the engine how a table's records are told apart and turns that identity into a plan's
 * editing columns.
 */
#include "row_address.h"

#include "engine.h"
#include "velmoor/dataaccess/database.h"

namespace velmoor::da::detail {

RecordIdentity recordIdentity(Database &db, const QString &relation) {
    // These kinds get an empty identity, so their results stay read-only.
    if (db.kind() == DatabaseKind::Unknown || db.kind() == DatabaseKind::Standard)
        return {};
    return engineFor(db.kind()).recordIdentity(db, relation);
}

QString planEditing(SelectPlan &plan, const RecordIdentity &id, const QString &table,
                    bool fieldsAreColumns) {
    if (id.key.isEmpty())
        return {};
    QString hidden;
    int n = 0;
    // The alias only keeps the result readable; nothing looks it up.
    const auto append = [&](const QString &expression) {
        hidden +=
            QStringLiteral(", ") + expression + QStringLiteral(" AS \"velmoor:hidden %1\"").arg(n);
        return n++;
    };
    plan.editTable = table;
    plan.keyColumns = id.key;
    for (const QString &k : id.key)
        plan.keyPositions << append(k);
    QStringList checks = id.versions;
    // With SELECT * the compared columns are fields already, so only a flag is set; otherwise they
    // join the checks as hidden copies.
    if (fieldsAreColumns)
        plan.checkFields = !id.compareColumns.isEmpty();
    else
        checks << id.compareColumns;
    plan.checkColumns = checks;
    for (const QString &c : checks)
        plan.checkPositions << append(c);
    plan.hiddenColumns = n;
    return hidden;
}

} // namespace velmoor::da::detail
