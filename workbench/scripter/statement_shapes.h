// The skeleton statements the generator writes: one line per list entry,
// blanks exactly as users of the generator have always had them.
#pragma once

#include <QStringList>

namespace velmoor::workbench {

enum class StatementType { Select = 0, Insert = 1, Update = 2, Delete = 3 };

// "    " + field + suffix, and the separator after every field but the last.
QStringList FieldLines(const QStringList &fields, const QString &suffix, const QString &separator);

// The statement of one type over table with the chosen fields; where adds a
// WHERE clause naming every field (it has no effect on Insert).
QStringList GeneratedStatement(StatementType type, const QString &table, const QStringList &fields,
                               bool where);

} // namespace velmoor::workbench
