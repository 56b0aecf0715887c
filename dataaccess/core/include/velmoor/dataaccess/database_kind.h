#pragma once

#include <QString>

namespace velmoor::da {

// The "TYPE" of an alias.
enum class DatabaseKind {
    SQLite,     // "SQLITE": PATH is the database file
    PostgreSQL, // "POSTGRESQL": SERVER NAME, PORT, DATABASE NAME, USER NAME
    Standard,   // "STANDARD": a folder of local dBASE and Paradox tables
    ODBC,       // "ODBC": DSN (an ODBC data source), USER NAME
    Unknown,
};

// From the alias file's text, ignoring letter case; Unknown otherwise.
DatabaseKind databaseKindFromText(const QString &text);

} // namespace velmoor::da
