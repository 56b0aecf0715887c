#include "scripter/statement_shapes.h"

namespace velmoor::workbench {

QStringList FieldLines(const QStringList &fields, const QString &suffix, const QString &separator) {
    QStringList lines;
    for (qsizetype i = 0; i < fields.size(); ++i)
        lines << QLatin1String("    ") + fields[i] + suffix +
                     (i + 1 < fields.size() ? separator : QString());
    return lines;
}

QStringList GeneratedStatement(StatementType type, const QString &table, const QStringList &fields,
                               bool where) {
    const QString comma = QStringLiteral(",");
    auto whereClause = [&] {
        return where ? QStringList{QStringLiteral("  WHERE")} +
                           FieldLines(fields, QStringLiteral(" = "), QStringLiteral(" AND"))
                     : QStringList();
    };
    switch (type) {
    case StatementType::Select:
        return QStringList{QStringLiteral("SELECT")} + FieldLines(fields, QString(), comma) +
               QStringList{QStringLiteral("  FROM ") + table} + whereClause();
    case StatementType::Insert:
        return QStringList{QStringLiteral("INSERT INTO ") + table, QStringLiteral("    (")} +
               FieldLines(fields, QString(), comma) +
               QStringList{QStringLiteral("    )"), QStringLiteral("  VALUES ()")};
    case StatementType::Update:
        return QStringList{QStringLiteral("UPDATE ") + table + QStringLiteral(" SET")} +
               FieldLines(fields, QStringLiteral(" ="), comma) + whereClause();
    case StatementType::Delete:
        return QStringList{QStringLiteral("DELETE"), QStringLiteral("  FROM ") + table} +
               whereClause();
    }
    return {};
}

} // namespace velmoor::workbench
