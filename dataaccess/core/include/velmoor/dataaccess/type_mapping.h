#pragma once

#include "velmoor/dataaccess/field_type.h"

#include <QString>

namespace velmoor::da {

// SQLite: from a column's declared type (as written in CREATE TABLE).
//   INTEGER PRIMARY KEY AUTOINCREMENT       ftAutoInc (autoIncrement = true)
//   BOOLEAN, BOOL                           ftBoolean
//   TINYINT, SMALLINT, INT2                 ftSmallint
//   INT, INTEGER, MEDIUMINT, INT4           ftInteger
//   BIGINT, INT8                            ftLargeint
//   REAL, FLOAT, DOUBLE[ PRECISION]         ftFloat
//   NUMERIC, DECIMAL                        ftBCD
//   MONEY, CURRENCY                         ftCurrency
//   DATE / TIME / DATETIME, TIMESTAMP       ftDate / ftTime / ftDateTime
//   CHAR(n), CHARACTER(n), NCHAR(n)         ftFixedChar
//   VARCHAR(n), NVARCHAR(n), CHARACTER VARYING(n)  ftString
//   TEXT, CLOB, VARCHAR without length      ftMemo
//   BLOB, BINARY, VARBINARY, BYTEA          ftBlob
//   no declared type (expressions)          ftUnknown; the first value decides
//   anything else: SQLite's affinity rules  (INT -> ftInteger, CHAR/CLOB/TEXT
//                                            -> ftMemo, BLOB -> ftBlob,
//                                            REAL/FLOA/DOUB -> ftFloat, else ftBCD)
FieldType sqliteFieldType(const QString &declaredType, bool autoIncrement = false);

// PostgreSQL: from the column's type name (pg_type.typname).
//   int2 ftSmallint, int4 ftInteger, int8 ftLargeint, bool ftBoolean,
//   float4 / float8 ftFloat, numeric ftBCD, money ftCurrency, date ftDate,
//   time / timetz ftTime, timestamp / timestamptz ftDateTime, bpchar / char
//   ftFixedChar, varchar ftString, name ftString, text ftMemo, bytea ftBlob,
//   json / jsonb / xml ftMemo, oid ftInteger, anything else ftUnknown;
//   a serial column (integer with a nextval default or an identity) ftAutoInc.
FieldType postgresFieldType(const QString &typeName, bool serial = false);

// ODBC: from the column's SQL type as the driver describes it (SQL_...).
//   SQL_CHAR, SQL_WCHAR                       ftFixedChar
//   SQL_VARCHAR, SQL_WVARCHAR                 ftString
//   SQL_LONGVARCHAR, SQL_WLONGVARCHAR         ftMemo
//   SQL_TINYINT, SQL_SMALLINT                 ftSmallint
//   SQL_INTEGER                               ftInteger
//   SQL_BIGINT                                ftLargeint
//   SQL_DECIMAL, SQL_NUMERIC                  ftBCD
//   SQL_REAL, SQL_FLOAT, SQL_DOUBLE           ftFloat
//   SQL_BIT                                   ftBoolean
//   SQL_TYPE_DATE / SQL_TYPE_TIME             ftDate / ftTime
//   SQL_TYPE_TIMESTAMP                        ftDateTime
//   (ODBC 2's SQL_DATE, SQL_TIME, SQL_TIMESTAMP the same)
//   SQL_BINARY                                ftBytes
//   SQL_VARBINARY                             ftVarBytes
//   SQL_LONGVARBINARY                         ftBlob
//   SQL_GUID                                  ftFixedChar (its 36-character text)
//   anything else (intervals, driver types)   ftUnknown; the first value decides
//   an integer the driver calls auto-unique   ftAutoInc (autoIncrement = true)
FieldType odbcFieldType(int sqlType, bool autoIncrement = false);

} // namespace velmoor::da
