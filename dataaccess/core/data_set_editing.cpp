#include "velmoor/dataaccess/data_set.h"

#include "busy_cursor.h"
#include "data_set_state.h"
#include "database_state.h"
#include "engine.h"
#include "row_source.h"
#include "velmoor/dataaccess/database.h"
#include "velmoor/dataaccess/error.h"

#include <QSqlQuery>

namespace velmoor::da {

namespace {

constexpr const char *kRecordChanged = "Record not found or changed by another user";

QString placeholder(const Database &db, qsizetype number) {
    return detail::engineFor(db.kind()).placeholder(number);
}

// "column holds the value read at row[column]", appending what it binds.
QString sameValue(const detail::DataSetState &d, const QString &sqlColumn, const detail::Row &row,
                  int column, QVariantList &values) {
    if (row.isNull(column))
        return sqlColumn + QStringLiteral(" IS NULL");
    return detail::engineFor(d.db->kind()).sameValue(sqlColumn, row, column, values);
}

// The condition that finds the record read as `row`, and only while it is
// still that record: its key, and whatever else the plan compares.
QString recordCondition(const DataSet &ds, const detail::DataSetState &d, const detail::Row &row,
                        QVariantList &values) {
    QStringList parts;
    for (int i = 0; i < d.keyIndexes.size(); ++i) {
        values << detail::engineFor(d.db->kind()).keyValue(row, d.keyIndexes.at(i));
        parts << d.spec.keyColumns.at(i) + QStringLiteral(" = ") +
                     placeholder(*d.db, values.size());
    }
    const int firstHidden = row.columnCount() - d.spec.hiddenColumns;
    for (int i = 0; i < d.spec.checkColumns.size(); ++i)
        parts << sameValue(d, d.spec.checkColumns.at(i), row,
                           firstHidden + d.spec.checkPositions.at(i), values);
    if (d.spec.checkFields)
        for (int f = 0; f < ds.fieldCount(); ++f)
            parts << sameValue(d, d.db->quoteIdentifier(ds.field(f).name()), row, f, values);
    return parts.join(QStringLiteral(" AND "));
}

// Runs a record's UPDATE, INSERT or DELETE the engine's way, where a long
// call watches the wait for another session's lock on the row; the number
// of records it changed.
qint64 writeRecord(Database &db, const QString &sql, const QVariantList &values) {
    if (!db.connected())
        detail::throwNotConnected(db);
    return detail::engineFor(db.kind()).writeRecord(db, sql, values);
}

void requireEditable(const DataSet &ds, const detail::DataSetState &d) {
    if (!d.active)
        throw Error(QStringLiteral("Cannot perform this operation on a closed dataset"));
    if (!ds.canModify() || d.spec.editTable.isEmpty() ||
        d.keyIndexes.size() != d.spec.keyColumns.size() || d.keyIndexes.isEmpty() ||
        d.spec.checkPositions.size() != d.spec.checkColumns.size())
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
                        recordCondition(*this, d, *r, values);
    if (!d.spec.isTable) {
        // Nothing matched: the record is gone, or another took its place.
        if (writeRecord(*d.db, sql, values) == 0)
            throw Error(QString::fromLatin1(kRecordChanged));
        // A query's record may now sort or filter differently: read again.
        d.rows->reset();
        d.count = -1;
        emit dataChange(DataChange::RecordChanged);
        return;
    }
    // A table's record comes back as stored (defaults, triggers, a new
    // ctid) and takes the place of the one shown: it stays where it was
    // until the next refresh, even where its key or address changed.
    detail::claimConnection(*d.db, nullptr, true);
    std::unique_ptr<detail::RowSource> stored;
    if (!detail::engineFor(d.db->kind()).returnsEditedRecord(*d.db)) {
        // The record is read again by its key, the new value where the
        // edit changed part of it.
        QSqlQuery q = detail::runStatement(*d.db, sql, values, true);
        if (q.numRowsAffected() == 0)
            throw Error(QString::fromLatin1(kRecordChanged));
        q.finish();
        const QString edited = d.db->quoteIdentifier(this->field(field).name());
        QStringList where;
        QVariantList key;
        // (The key values are the first bound after the new one.)
        for (int i = 0; i < d.spec.keyColumns.size(); ++i) {
            key << (d.spec.keyColumns.at(i) == edited ? value : values.at(1 + i));
            where << d.spec.keyColumns.at(i) + QStringLiteral(" = ") +
                         placeholder(*d.db, key.size());
        }
        stored = detail::openRowSource(
            *d.db,
            QStringLiteral("SELECT ") + d.spec.selectList + QStringLiteral(" FROM ") +
                d.spec.editTable + QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")),
            key);
    } else {
        stored = detail::openRowSource(
            *d.db, sql + QStringLiteral(" RETURNING ") + d.spec.selectList, values);
    }
    detail::RowChunk rows(r->columnCount(), 1);
    while (stored->read(rows, 1, qint64(1) << 30)) {
    }
    stored.reset();
    if (rows.size() == 0)
        throw Error(QString::fromLatin1(kRecordChanged));
    d.rows->replaceRow(row, *rows.row(0));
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
    writeRecord(*d.db, sql, bound);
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
                        QStringLiteral(" WHERE ") + recordCondition(*this, d, *r, values);
    // As for a change: never report a record deleted that was not.
    if (writeRecord(*d.db, sql, values) == 0)
        throw Error(QString::fromLatin1(kRecordChanged));
    d.rows->reset();
    d.count = -1;
    const int at = d.current;
    d.current = -1;
    emit dataChange(DataChange::RowsChanged);
    moveTo(at);
}

} // namespace velmoor::da
