#include "velmoor/dataaccess/data_set.h"

#include "busy_cursor.h"
#include "data_set_state.h"
#include "database_state.h"
#include "velmoor/dataaccess/database.h"
#include "velmoor/dataaccess/error.h"

#include <QSqlQuery>

namespace velmoor::da {

namespace {

QString placeholder(const Database &db, qsizetype number) {
    return (db.kind() == DatabaseKind::PostgreSQL ? u'$' : u'?') + QString::number(number);
}

// "key1 = ?n AND key2 = ?m" for the record's key, appending the values.
QString keyCondition(const detail::DataSetState &d, const detail::Row &row, QVariantList &values) {
    QStringList parts;
    for (int i = 0; i < d.keyIndexes.size(); ++i) {
        values << row.value(d.keyIndexes.at(i));
        parts << d.spec.keyColumns.at(i) + QStringLiteral(" = ") +
                     placeholder(*d.db, values.size());
    }
    return parts.join(QStringLiteral(" AND "));
}

void requireEditable(const DataSet &ds, const detail::DataSetState &d) {
    if (!d.active)
        throw Error(QStringLiteral("Cannot perform this operation on a closed dataset"));
    if (!ds.canModify() || d.spec.editTable.isEmpty() ||
        d.keyIndexes.size() != d.spec.keyColumns.size() || d.keyIndexes.isEmpty())
        throw Error(QStringLiteral("Cannot modify a read-only dataset"));
}

} // namespace

bool DataSet::canModify() const {
    return false;
}

void DataSet::setFieldValue(int row, int field, const QVariant &value) {
    auto &d = state();
    requireEditable(*this, d);
    const detail::Row *r = d.rows->row(row);
    if (!r || field < 0 || field >= fieldCount())
        throw Error(QStringLiteral("No record to change"));
    detail::BusyCursor busy;
    QVariantList values{value};
    const QString sql = QStringLiteral("UPDATE ") + d.spec.editTable + QStringLiteral(" SET ") +
                        d.db->quoteIdentifier(this->field(field).name()) + QStringLiteral(" = ") +
                        placeholder(*d.db, 1) + QStringLiteral(" WHERE ") +
                        keyCondition(d, *r, values);
    QSqlQuery q = detail::runStatement(*d.db, sql, values, true);
    if (q.numRowsAffected() == 0)
        throw Error(QStringLiteral("Record not found or changed by another user"));
    // The record may now sort or filter differently: read again lazily.
    d.rows->reset();
    d.count = -1;
    emit dataChange(DataChange::RecordChanged);
}

void DataSet::appendRecord(const QVariantList &values) {
    auto &d = state();
    requireEditable(*this, d);
    detail::BusyCursor busy;
    QStringList columns, marks;
    QVariantList bound;
    for (int i = 0; i < values.size() && i < fieldCount(); ++i) {
        if (!values.at(i).isValid())
            continue; // left to the column's default
        columns << d.db->quoteIdentifier(field(i).name());
        bound << values.at(i);
        marks << placeholder(*d.db, bound.size());
    }
    QString sql = QStringLiteral("INSERT INTO ") + d.spec.editTable;
    sql += columns.isEmpty() ? QStringLiteral(" DEFAULT VALUES")
                             : QStringLiteral(" (") + columns.join(QStringLiteral(", ")) +
                                   QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) +
                                   QStringLiteral(")");
    detail::runStatement(*d.db, sql, bound, true);
    d.rows->reset();
    d.count = -1;
    emit dataChange(DataChange::RowsChanged);
    last();
}

void DataSet::deleteRecord() {
    auto &d = state();
    requireEditable(*this, d);
    const detail::Row *r = d.rows->row(d.current);
    if (!r)
        throw Error(QStringLiteral("No record to delete"));
    detail::BusyCursor busy;
    QVariantList values;
    const QString sql = QStringLiteral("DELETE FROM ") + d.spec.editTable +
                        QStringLiteral(" WHERE ") + keyCondition(d, *r, values);
    detail::runStatement(*d.db, sql, values, true);
    d.rows->reset();
    d.count = -1;
    const int at = d.current;
    d.current = -1;
    emit dataChange(DataChange::RowsChanged);
    moveTo(at);
}

} // namespace velmoor::da
