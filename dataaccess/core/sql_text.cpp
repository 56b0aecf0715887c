/*
 * Builds the SELECT and COUNT texts run for a SelectPlan. A table plan names its select list, its
 * source and an optional ORDER BY directly. A query plan has its source trimmed and wrapped as the
 * subquery velmoor_q, so the filter sees the result's column names. readStatementFrom adds an
 * OFFSET, wrapping a query's read once more as velmoor_w.
 */
#include "sql_text.h"

namespace velmoor::da::detail {

QString trimStatement(const QString &sql) {
    qsizetype end = sql.size();
    // "SELECT 1 ;\n" becomes "SELECT 1"; a trailing ';' inside the subquery brackets would end the
    // statement early.
    while (end > 0 && (sql.at(end - 1).isSpace() || sql.at(end - 1) == u';'))
        --end;
    return sql.left(end);
}

namespace {

QString whereClause(const QString &filter) {
    // A blank filter adds nothing; otherwise its brackets keep an OR in it from binding with text
    // added later.
    return filter.trimmed().isEmpty() ? QString()
                                      : QStringLiteral(" WHERE (") + filter + QStringLiteral(")");
}

} // namespace

QString readStatement(const SelectPlan &spec, const QString &filter) {
    if (spec.isTable) {
        QString sql = QStringLiteral("SELECT ") + spec.selectList + QStringLiteral(" FROM ") +
                      spec.source + whereClause(filter);
        if (!spec.orderBy.isEmpty())
            sql += QStringLiteral(" ORDER BY ") + spec.orderBy;
        return sql;
    }
    if (filter.trimmed().isEmpty())
        return spec.source;
    return QStringLiteral("SELECT * FROM (") + trimStatement(spec.source) +
           QStringLiteral("\n) AS velmoor_q") + whereClause(filter);
}

QString countStatement(const SelectPlan &spec, const QString &filter) {
    if (spec.isTable)
        return QStringLiteral("SELECT COUNT(*) FROM ") + spec.source + whereClause(filter);
    return QStringLiteral("SELECT COUNT(*) FROM (") + trimStatement(spec.source) +
           QStringLiteral("\n) AS velmoor_q") + whereClause(filter);
}

QString readStatementFrom(const SelectPlan &spec, const QString &filter, int offset,
                          bool offsetNeedsLimit) {
    if (offset <= 0)
        return readStatement(spec, filter);
    const QString tail =
        (offsetNeedsLimit ? QStringLiteral(" LIMIT -1 OFFSET ") : QStringLiteral(" OFFSET ")) +
        QString::number(offset);
    if (spec.isTable)
        return readStatement(spec, filter) + tail;
    // The extra wrapping applies the offset to the filtered result rather than appending it after
    // the inner WHERE.
    return QStringLiteral("SELECT * FROM (") + trimStatement(readStatement(spec, filter)) +
           QStringLiteral("\n) AS velmoor_w") + tail;
}

} // namespace velmoor::da::detail
