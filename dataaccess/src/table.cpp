#include "velmoor/dataaccess/table.h"

#include "database_state.h"
#include "row_address.h"
#include "select_plan.h"
#include "velmoor/dataaccess/database.h"
#include "velmoor/dataaccess/error.h"
#include "velmoor/dataaccess/session.h"

#include <QSqlQuery>

namespace velmoor::da {

namespace {

QStringList column(QSqlQuery q) {
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// The key to post changes by and to keep the order stable: the record's
// address where the table has one (SQLite's rowid), else the primary key,
// else the address (PostgreSQL's ctid); a view has none and stays read-only.
void useRowAddress(Database &db, detail::SelectPlan &spec) {
    const QString address = detail::rowAddressColumn(db);
    const QString hidden = QStringLiteral("velmoor_") + address;
    spec.selectList = QStringLiteral("*, ") + address + QStringLiteral(" AS ") + hidden;
    spec.orderBy = address;
    spec.keyColumns = {address};
    spec.keyResultColumns = {hidden};
    spec.hiddenColumns = 1;
    spec.editTable = spec.source;
    spec.seekColumns = {address};
    spec.seekAt = 0;
    spec.seekByAddress = db.kind() == DatabaseKind::PostgreSQL;
}

QStringList primaryKey(Database &db, const QString &name, const detail::SelectPlan &spec) {
    if (db.kind() == DatabaseKind::SQLite)
        return column(detail::runStatement(
            db, QStringLiteral("SELECT name FROM pragma_table_info(?1) WHERE pk > 0 ORDER BY pk"),
            {name}, false));
    return column(detail::runStatement(
        db,
        QStringLiteral("SELECT a.attname FROM pg_index i JOIN pg_attribute a "
                       "ON a.attrelid = i.indrelid AND a.attnum = ANY(i.indkey) "
                       "WHERE i.indrelid = to_regclass($1) AND i.indisprimary "
                       "ORDER BY array_position(CAST(i.indkey AS int2[]), a.attnum)"),
        {spec.source}, false));
}

void chooseKey(Database &db, const QString &name, detail::SelectPlan &spec) {
    if (db.kind() == DatabaseKind::SQLite && detail::hasRowAddress(db, spec.source))
        return useRowAddress(db, spec);
    const QStringList pk = primaryKey(db, name, spec);
    if (!pk.isEmpty()) {
        for (const QString &c : pk)
            spec.keyColumns << db.quoteIdentifier(c);
        // The key's values again after the fields, found there by position.
        spec.selectList = QStringLiteral("*, ") + spec.keyColumns.join(QStringLiteral(", "));
        spec.hiddenColumns = int(pk.size());
        spec.keyResultColumns = pk;
        spec.orderBy = spec.keyColumns.join(QStringLiteral(", "));
        spec.editTable = spec.source;
        spec.seekColumns = spec.keyColumns;
        spec.seekAt = 0;
        return;
    }
    if (db.kind() == DatabaseKind::PostgreSQL && detail::hasRowAddress(db, spec.source))
        useRowAddress(db, spec);
}

} // namespace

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
    detail::SelectPlan spec;
    spec.isTable = true;
    spec.source = db.quoteTableName(tableName_);
    chooseKey(db, tableName_, spec);
    return spec;
}

QStringList Table::definedFieldNames() const {
    if (databaseName().trimmed().isEmpty() && !tableName_.isEmpty())
        throw Error(QStringLiteral("Local tables are not supported yet"));
    Database &db = Session::defaultSession().openDatabase(databaseName());
    QStringList names;
    if (db.kind() == DatabaseKind::SQLite) {
        names = column(detail::runStatement(
            db, QStringLiteral("SELECT name FROM pragma_table_info(?1) ORDER BY cid"), {tableName_},
            false));
    } else if (db.kind() == DatabaseKind::PostgreSQL) {
        names = column(detail::runStatement(
            db,
            QStringLiteral("SELECT attname FROM pg_attribute WHERE attrelid = to_regclass($1) "
                           "AND attnum > 0 AND NOT attisdropped ORDER BY attnum"),
            {db.quoteTableName(tableName_)}, false));
    }
    if (names.isEmpty())
        throw Error(QStringLiteral("Table does not exist: %1").arg(tableName_));
    return names;
}

} // namespace velmoor::da
