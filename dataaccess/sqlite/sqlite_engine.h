// SQLite as core sees it (core/engine.h).
#pragma once

#include "core/engine.h"

namespace velmoor::da::detail {

class SqliteEngine : public Engine {
public:
    void connect(Database &db, const AliasEntry &entry, const QString &ownAlias) const override;
    std::unique_ptr<RowSource> openRows(Database &db, const QString &sql,
                                        const QVariantList &values, bool script) const override;
    // Local files are made tables of the local database at each open, so
    // that changed fields show.
    void prepareTable(Database &db, const QString &name) const override;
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
