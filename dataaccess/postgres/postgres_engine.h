// PostgreSQL as core sees it (core/engine.h).
#pragma once

#include "core/engine.h"

namespace velmoor::da::detail {

class PostgresEngine : public Engine {
public:
    void connect(Database &db, const AliasEntry &entry, const QString &ownAlias) const override;
    bool connectionLost(Database &db) const override;
    // One result streams on a connection at a time.
    bool oneStreamPerConnection() const override { return true; }
    // The whole (small) result at once, so that no half-read statement
    // stands on the connection when a row stream starts.
    bool forwardOnly(bool) const override { return false; }
    bool refusesNamesQtFinds() const override { return true; }
    QString placeholder(qsizetype number) const override { return u'$' + QString::number(number); }
    PlaceholderStyle placeholderStyle() const override { return PlaceholderStyle::DollarNumbered; }
    bool offsetNeedsLimit() const override { return false; }
    // Without a LIMIT the planner may sort the whole table first.
    bool readsInLinks(Database &) const override { return true; }
    std::unique_ptr<RowSource> openRows(Database &db, const QString &sql,
                                        const QVariantList &values, bool script) const override;
    std::vector<ColumnType> describe(Database &db, const QString &sql,
                                     int parameters) const override;
    void markSerialColumns(Database &db, std::vector<ColumnType> &columns) const override;
    QByteArray beginRerun(Database &db) const override;
    void endRerun(Database &db, const QByteArray &closing) const override;
    // Qt's driver waits for the server without a look back: libpq's own
    // calls, where the wait can be watched and stopped.
    bool runWatched(Database &db, const QString &sql, qint64 &changed) const override;
    qint64 writeRecord(Database &db, const QString &sql, const QVariantList &values) const override;
    QList<QVariantList> lookupRows(Database &db, const QString &sql,
                                   const QVariantList &values) const override;
    // A key compared as the text it was read as, like every other value.
    QVariant keyValue(const Row &row, int column) const override { return readText(row, column); }
    // Tables off the search path are listed as schema.table.
    bool listsQualifiedNames() const override { return true; }
    RecordIdentity recordIdentity(Database &db, const QString &relation) const override;
    QStringList tableNames(Database &db) const override;
    QStringList columnNames(Database &db, const QString &table) const override;
    std::unique_ptr<CountOpener> countOpener(Database &db, const SelectPlan &plan) const override;
};

const Engine &postgresEngine();

} // namespace velmoor::da::detail
