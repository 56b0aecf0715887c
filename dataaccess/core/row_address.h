#pragma once

#include "select_plan.h"

#include <QString>
#include <QStringList>

namespace velmoor::da {
class Database;
}

namespace velmoor::da::detail {

// How the records of one table are told apart when an edit is posted.
// Every entry is SQL text to use in that table's statements (quoted
// columns, or the record's address).
struct RecordIdentity {
    // The key to post by, and to keep the reading order stable in: the
    // record's address (SQLite's rowid, PostgreSQL's ctid) or the primary
    // key. Empty: the records cannot be told apart and stay read-only.
    QStringList key;
    // Compared too, so that a record replaced at the same address is not
    // taken for the one that was read (PostgreSQL's xmin next to ctid).
    QStringList versions;
    // SQLite by rowid: a rowid is given again once the last record is
    // deleted, so the values read must still be there as well. Holds the
    // table's columns for that comparison; empty otherwise.
    QStringList compareColumns;
    // Where the key is the record's physical address: the condition that
    // makes a read from the start scan in address order, from the first
    // page, without a sort. Empty otherwise.
    QString addressScan;
};

// The identity of the relation named (as SQL text, quoted or not). Views,
// and tables whose records cannot be told apart, get an empty key.
RecordIdentity recordIdentity(Database &db, const QString &relation);

// Sets the plan up to post to `table` by the identity, and gives the
// hidden columns to append to the visible ones (", x AS a, ..."); empty when
// the identity has no key, which leaves the plan read-only. fieldsAreColumns:
// the fields are all of the table's columns (SELECT *), so the values read
// are compared through them rather than through hidden copies.
QString planEditing(SelectPlan &plan, const RecordIdentity &id, const QString &table,
                    bool fieldsAreColumns);

} // namespace velmoor::da::detail
