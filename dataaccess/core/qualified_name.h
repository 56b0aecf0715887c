#pragma once

// PostgreSQL table names as the table list gives them: "table" or
// "schema.table", where a part that holds a dot or a double quote is
// written as a quoted identifier ("a.b", s."x.y", "say ""hi""").

#include <QString>
#include <QStringList>

namespace velmoor::da::detail {

// One part as the list writes it: bare, or quoted when it holds '.' or '"'.
QString listedNamePart(const QString &part);

// The parts of a listed name, unquoted; empty when the name is not in the
// listed form (an unclosed quote, an empty part, a quote inside a bare part).
QStringList splitListedName(const QString &name);

} // namespace velmoor::da::detail
