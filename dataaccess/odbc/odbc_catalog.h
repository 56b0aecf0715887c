#pragma once

#include <QString>
#include <QStringList>

namespace velmoor::da::detail {

// The layer's catalog lookups over ODBC, made with our own calls on a
// statement of the connection (an SQLHDBC) rather than through Qt's driver,
// so that a long call watches them and Stop reaches the driver as
// SQLCancel. The table is named as Qt's driver takes it: split at dots
// into catalog, schema and table where the data source knows schemas, each
// part in the driver's identifier case unless it is quoted. A failed lookup
// gives nothing, as Qt's did; a stopped one raises Error.

// The columns of the table's primary key in key order; where the driver
// cannot list primary keys, the columns that best identify a row.
QStringList odbcPrimaryKey(void *connection, const QString &table);

// The table's column names in their order.
QStringList odbcColumnNames(void *connection, const QString &table);

} // namespace velmoor::da::detail
