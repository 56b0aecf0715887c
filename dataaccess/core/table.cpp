#include "velmoor/dataaccess/table.h"

#include "database_state.h"
#include "engine.h"
#include "row_address.h"
#include "velmoor/dataaccess/database.h"
#include "velmoor/dataaccess/error.h"
#include "velmoor/dataaccess/session.h"

#include <QSqlQuery>

namespace velmoor::da {

Table::Table(QObject *parent) : DataSet(parent) {}
Table::~Table() = default;

QString Table::tableName() const {
    return tableName_;
}

void Table::setTableName(const QString &name) {
    if (active() && name != tableName_)
        close();
    tableName_ = name;
}

bool Table::canModify() const {
    return true;
}

detail::SelectPlan Table::selectPlan(Database &db) const {
    if (tableName_.trimmed().isEmpty())
        throw Error(QStringLiteral("Table name missing"));
    // A local file is made a table of the local database first (again at
    // each open, so that changed fields show).
    detail::engineFor(db.kind()).prepareTable(db, tableName_);
    detail::SelectPlan spec;
    spec.isTable = true;
    spec.source = db.quoteTableName(tableName_);
    // The layer's columns go after all of the table's, and the reading
    // order is the key's, so that rows keep their places between reads.
    const detail::RecordIdentity id = detail::recordIdentity(db, spec.source);
    spec.selectList += detail::planEditing(spec, id, spec.source, true);
    spec.orderBy = id.key.join(QStringLiteral(", "));
    // Read by keyset paging on the same key: its values are the first of
    // the layer's columns.
    spec.seekColumns = id.key;
    spec.seekAt = 0;
    spec.addressScan = id.addressScan;
    return spec;
}

QStringList Table::definedFieldNames() const {
    const bool local = databaseName().trimmed().isEmpty() && !tableName_.isEmpty();
    Database &db = local ? Session::defaultSession().localDatabase()
                         : Session::defaultSession().openDatabase(databaseName());
    if (local)
        detail::engineFor(db.kind()).prepareTable(db, tableName_);
    QStringList names;
    if (db.kind() != DatabaseKind::Unknown && db.kind() != DatabaseKind::Standard)
        names = detail::engineFor(db.kind()).columnNames(db, tableName_);
    if (names.isEmpty())
        throw Error(QStringLiteral("Table does not exist: %1").arg(tableName_));
    return names;
}

} // namespace velmoor::da
