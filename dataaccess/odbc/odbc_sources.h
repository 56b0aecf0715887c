#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace velmoor::da::detail {

// The ODBC data sources of the user and of the system (odbc.ini), as the
// driver manager lists them: each name once, the user's spelling first.
QStringList odbcDataSourceNames();
// The listed name that matches, ignoring letter case; empty when none does.
QString findOdbcDataSource(const QString &name);
// The data source's own entries ("Driver", "Database", ...) in file order,
// without any that may hold a password.
QList<QPair<QString, QString>> odbcDataSourceEntries(const QString &dsn);
// Whether the data source's driver is one known to read a braced value of
// a connection string as one value, whatever it holds.
bool odbcDriverTakesBraces(const QString &dsn);

} // namespace velmoor::da::detail
