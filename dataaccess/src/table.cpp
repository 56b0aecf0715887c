#include "velmoor/dataaccess/table.h"

#include "database_state.h"
#include "select_spec.h"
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

// SQLite tables have a rowid, except views and tables WITHOUT ROWID.
void sqliteKey(Database &db, const QString &name, detail::SelectSpec &spec) {
    QSqlQuery probe(db.connection());
    if (probe.exec(QStringLiteral("SELECT rowid FROM ") + spec.source +
                   QStringLiteral(" LIMIT 0"))) {
        spec.selectList = QStringLiteral("*, rowid AS velmoor_rowid");
        spec.orderBy = QStringLiteral("rowid");
        spec.keyColumns = {QStringLiteral("rowid")};
        spec.keyResultColumns = {QStringLiteral("velmoor_rowid")};
        spec.hiddenColumns = 1;
        spec.editTable = spec.source;
        return;
    }
    const QStringList pk = column(detail::runStatement(
        db, QStringLiteral("SELECT name FROM pragma_table_info(?1) WHERE pk > 0 ORDER BY pk"),
        {name}, false));
    if (pk.isEmpty())
        return; // a view: read-only, in the view's own order
    for (const QString &c : pk)
        spec.keyColumns << db.quoteIdentifier(c);
    spec.keyResultColumns = pk;
    spec.orderBy = spec.keyColumns.join(QStringLiteral(", "));
    spec.editTable = spec.source;
}

// PostgreSQL: the primary key, else the row's physical address (tables only).
void postgresKey(Database &db, detail::SelectSpec &spec) {
    const QStringList pk = column(detail::runStatement(
        db,
        QStringLiteral("SELECT a.attname FROM pg_index i JOIN pg_attribute a "
                       "ON a.attrelid = i.indrelid AND a.attnum = ANY(i.indkey) "
                       "WHERE i.indrelid = to_regclass($1) AND i.indisprimary "
                       "ORDER BY array_position(CAST(i.indkey AS int2[]), a.attnum)"),
        {spec.source}, false));
    if (!pk.isEmpty()) {
        for (const QString &c : pk)
            spec.keyColumns << db.quoteIdentifier(c);
        spec.keyResultColumns = pk;
        spec.orderBy = spec.keyColumns.join(QStringLiteral(", "));
        spec.editTable = spec.source;
        return;
    }
    const QStringList kind = column(detail::runStatement(
        db, QStringLiteral("SELECT relkind FROM pg_class WHERE oid = to_regclass($1)"),
        {spec.source}, false));
    if (kind.value(0) == QStringLiteral("r") || kind.value(0) == QStringLiteral("p")) {
        spec.selectList = QStringLiteral("*, ctid AS velmoor_ctid");
        spec.orderBy = QStringLiteral("ctid");
        spec.keyColumns = {QStringLiteral("ctid")};
        spec.keyResultColumns = {QStringLiteral("velmoor_ctid")};
        spec.hiddenColumns = 1;
        spec.editTable = spec.source;
    }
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

detail::SelectSpec Table::selectSpec(Database &db) const {
    if (tableName_.trimmed().isEmpty())
        throw Error(QStringLiteral("Table name missing"));
    detail::SelectSpec spec;
    spec.isTable = true;
    spec.source = db.quoteTableName(tableName_);
    if (db.kind() == DatabaseKind::SQLite)
        sqliteKey(db, tableName_, spec);
    else if (db.kind() == DatabaseKind::PostgreSQL)
        postgresKey(db, spec);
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
