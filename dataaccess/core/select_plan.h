#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace velmoor::da::detail {

// What a table or query hands the data-set engine to read from.
struct SelectPlan {
    // A table: `source` is its quoted name, read with `selectList`, in
    // `orderBy`. A query: `source` is the statement for the driver.
    bool isTable = false;
    QString source;
    QVariantList values; // bound to the numbered placeholders of a query
    QString selectList = QStringLiteral("*");
    QString orderBy;
    // Editing: the quoted table to post to (empty: read-only) and the key
    // columns there (SQL text) that identify a record.
    QString editTable;
    QStringList keyColumns;
    // The layer's own columns come after the visible ones. They are found by
    // position, never by name, since a user column may carry any name:
    // keyPositions[i] is the trailing column (0: the first after the visible
    // ones) holding the value of keyColumns[i].
    QList<int> keyPositions;
    // Further columns of the edit table compared before posting, so that a
    // record put in the place of the one read is not overwritten, and the
    // trailing columns holding the values read.
    QStringList checkColumns;
    QList<int> checkPositions;
    // Compare every visible field, by its name, with the value read too.
    bool checkFields = false;
    // The number of trailing result columns that are not fields.
    int hiddenColumns = 0;
    // The order key of a table: the SQL expressions its records are sorted
    // and sought by (keyset paging), and where their values sit among the
    // hidden columns (their first one's place there). Empty: read by position.
    QStringList seekColumns;
    int seekAt = 0;
    // The key is the record's physical address: a read from the start
    // takes this condition, which makes the database scan in address order
    // from the first page and needs no sort (RecordIdentity::addressScan).
    QString addressScan;
};

} // namespace velmoor::da::detail
