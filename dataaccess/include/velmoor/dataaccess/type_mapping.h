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

} // namespace velmoor::da
