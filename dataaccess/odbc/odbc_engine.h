// ODBC as core sees it (core/engine.h).
#pragma once

#include "core/engine.h"

namespace velmoor::da::detail {

class OdbcEngine : public Engine {
public:
    // The user's and the system's data sources (odbc.ini) are aliases.
    QStringList ownAliasNames() const override;
    QString ownAlias(const QString &name) const override;
    QList<QPair<QString, QString>> ownAliasEntries(const QString &alias) const override;
    void connect(Database &db, const AliasEntry &entry, const QString &ownAlias) const override;
    bool connectionLost(Database &db) const override;
    // A driver may allow one active statement only (it says so, or fails,
    // differently for each).
    bool oneStreamPerConnection() const override { return true; }
    // Forward-only: the one cursor every driver has.
    bool forwardOnly(bool) const override { return true; }
    // Unnumbered marks: every statement the layer writes binds its values
    // in the order their marks appear.
    QString placeholder(qsizetype) const override { return QStringLiteral("?"); }
    // Only where the database behind the data source is known to take LIMIT.
    bool readsInLinks(Database &db) const override;
    bool restartsByStepping() const override { return true; }
    std::unique_ptr<RowSource> openRows(Database &db, const QString &sql,
                                        const QVariantList &values, bool script) const override;
    // (A key value is bound typed, as read: a driver may declare a text
    // parameter's type, and the database then refuses to compare it with
    // a number.)
    // A database may know no RETURNING.
    bool returnsEditedRecord(Database &) const override { return false; }
    RecordIdentity recordIdentity(Database &db, const QString &relation) const override;
    QStringList tableNames(Database &db) const override;
    QStringList columnNames(Database &db, const QString &table) const override;
    std::unique_ptr<CountOpener> countOpener(Database &db, const SelectPlan &plan) const override;
};

const Engine &odbcEngine();

} // namespace velmoor::da::detail
