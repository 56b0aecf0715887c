#pragma once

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
    // Editing: the quoted table to post to (empty: read-only), the quoted
    // key columns there, and the result columns that hold their values.
    QString editTable;
    QStringList keyColumns;
    QStringList keyResultColumns;
    // Trailing result columns that are not fields (a rowid, a ctid).
    int hiddenColumns = 0;
    // The order key of a table: the SQL expressions its records are sorted
    // and sought by (keyset paging), and where their values sit among the
    // hidden columns (their first one's place there). Empty: read by position.
    QStringList seekColumns;
    int seekAt = 0;
    // PostgreSQL's ctid as the order key: the physical order, read by TID
    // range scans, which need no sort.
    bool seekByAddress = false;
};

} // namespace velmoor::da::detail
