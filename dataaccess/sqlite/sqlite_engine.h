// SQLite as core sees it (core/engine.h).
#pragma once

#include "core/engine.h"

namespace velmoor::da::detail {

class SqliteEngine : public Engine {
public:
    void connect(Database &db, const AliasEntry &entry, const QString &ownAlias) const override;
    // SQLite says itself whether a statement writes (sqlite3_stmt_readonly).
    bool sourceTellsReadOnly() const override { return true; }
    std::unique_ptr<RowSource> openRows(Database &db, const QString &sql,
                                        const QVariantList &values, bool script) const override;
    // Local files are made tables of the local database at each open, so
    // that changed fields show.
    void prepareTable(Database &db, const QString &name) const override;
    // A value compared as SQLite stored it: a REAL by its text, a text by
    // its bytes whatever the column's collation.
    QString sameValue(const QString &sqlColumn, const Row &row, int column,
                      QVariantList &values) const override;
    // Local files are virtual tables, which take no RETURNING.
    bool returnsEditedRecord(Database &db) const override;
    RecordIdentity recordIdentity(Database &db, const QString &relation) const override;
    QStringList tableNames(Database &db) const override;
    QStringList columnNames(Database &db, const QString &table) const override;
    std::unique_ptr<CountOpener> countOpener(Database &db, const SelectPlan &plan) const override;
};

// A folder alias (TYPE=STANDARD), and the session's database of the tables
// opened by path: an in-memory SQLite database whose tables are dBASE and
// Paradox files. Once connected it is a SQLite database.
class FolderEngine : public SqliteEngine {
public:
    void connect(Database &db, const AliasEntry &entry, const QString &ownAlias) const override;
};

const Engine &sqliteEngine();
const Engine &folderEngine();

} // namespace velmoor::da::detail
