/*
 * Holds the defaults that engines share and the lookup of aliases the engines keep of their own.
 * An edit compares a key as the text it was read as, and a write returns the affected-row count
 * from runStatement. ownAliasKind and ownAliasNames ask each served kind's engine in kServed's
 * order.
 */
#include "engine.h"

#include "database_state.h"
#include "row_chunk.h"

#include <QSqlQuery>

namespace velmoor::da::detail {

namespace {

// Every kind an engine serves, in the order their own aliases are asked.
constexpr DatabaseKind kServed[] = {DatabaseKind::SQLite, DatabaseKind::PostgreSQL,
                                    DatabaseKind::ODBC, DatabaseKind::Standard};

} // namespace

// Bytes are returned as they are; anything else becomes the field's text, so the server compares
// what was read without converting it.
QVariant readText(const Row &row, int column) {
    const QVariant v = row.value(column);
    if (v.typeId() == QMetaType::QByteArray)
        return v;
    const QString text = row.text(column, ftUnknown);
    return text.isNull() ? QStringLiteral("") : text; // a null string would go as NULL
}

// The value is appended before the placeholder is numbered, so with two values already bound the
// default condition reads "col = ?3".
QString Engine::sameValue(const QString &sqlColumn, const Row &row, int column,
                          QVariantList &values) const {
    values << readText(row, column);
    return sqlColumn + QStringLiteral(" = ") + placeholder(values.size());
}

qint64 Engine::writeRecord(Database &db, const QString &sql, const QVariantList &values) const {
    return runStatement(db, sql, values, true).numRowsAffected();
}

// The first engine in kServed's order that finds the name wins; spelled is written only when one
// does.
DatabaseKind ownAliasKind(const QString &name, QString *spelled) {
    for (const DatabaseKind kind : kServed) {
        const QString found = engineFor(kind).ownAlias(name);
        if (!found.isEmpty()) {
            if (spelled)
                *spelled = found;
            return kind;
        }
    }
    return DatabaseKind::Unknown;
}

// Each engine's names are appended in kServed's order, with nothing merged or removed.
QStringList ownAliasNames() {
    QStringList names;
    for (const DatabaseKind kind : kServed)
        names << engineFor(kind).ownAliasNames();
    return names;
}

} // namespace velmoor::da::detail
