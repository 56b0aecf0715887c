#pragma once

// What an alias must hold before the layer tries to connect with it, and
// the texts a failed connect gives.

#include <QString>

class QSqlDatabase;

namespace velmoor::da::detail {

// The URI that opens the alias's database file read-write and never
// creates it. Raises Error, naming the file, when PATH is not an existing
// regular file.
QString sqliteOpenUri(const QString &alias, const QString &path);

// Reads the schema of an opened SQLite database; SQLite's own message
// (with the file) when the file is not a database, else empty.
QString sqliteSchemaError(const QSqlDatabase &db, const QString &path);

// The PORT entry as a number (1 to 65535); raises Error naming the alias,
// the entry and its text otherwise.
int postgresPort(const QString &alias, const QString &text);

inline constexpr int kDefaultConnectTimeout = 10; // seconds

// The CONNECT TIMEOUT entry in whole seconds (at least 1), the default
// when it is empty; raises Error naming the alias, the entry and its text
// otherwise.
int postgresConnectTimeout(const QString &alias, const QString &text);

// The message of a failed PostgreSQL connect: the driver's own text, with
// the alias and the time waited when the server did not answer in time.
QString postgresConnectFailure(const QString &alias, int timeoutSeconds, const QString &driverText);

} // namespace velmoor::da::detail
