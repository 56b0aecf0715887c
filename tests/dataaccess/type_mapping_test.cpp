#include "both_databases.h"

#include "velmoor/dataaccess/table.h"
#include "velmoor/dataaccess/type_mapping.h"

namespace velmoor::da::test {
namespace {

struct TypeCase {
    const char *type;
    bool autoIncrement;
    FieldType expected;
};

TEST(TypeMapping, SqliteDeclaredTypes) {
    const TypeCase cases[] = {
        {"VARCHAR(40)", false, ftString},
        {"varchar (10)", false, ftString},
        {"NVARCHAR(5)", false, ftString},
        {"CHAR(3)", false, ftFixedChar},
        {"CHARACTER(8)", false, ftFixedChar},
        {"TEXT", false, ftMemo},
        {"VARCHAR", false, ftMemo},
        {"CLOB", false, ftMemo},
        {"BLOB", false, ftBlob},
        {"INTEGER", true, ftAutoInc},
        {"INTEGER", false, ftInteger},
        {"INT", false, ftInteger},
        {"SMALLINT", false, ftSmallint},
        {"BIGINT", false, ftLargeint},
        {"BOOLEAN", false, ftBoolean},
        {"DATE", false, ftDate},
        {"TIME", false, ftTime},
        {"DATETIME", false, ftDateTime},
        {"TIMESTAMP", false, ftDateTime},
        {"NUMERIC(10,2)", false, ftBCD},
        {"DECIMAL", false, ftBCD},
        {"REAL", false, ftFloat},
        {"DOUBLE PRECISION", false, ftFloat},
        {"MONEY", false, ftCurrency},
        {"", false, ftUnknown},
        {"UNSIGNED TINYINT", false, ftInteger},
        {"VARYING STUFF", false, ftBCD},
        {"FLOATING", false, ftFloat},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sqliteFieldType(QString::fromLatin1(c.type), c.autoIncrement), c.expected)
            << c.type;
}

TEST(TypeMapping, PostgresTypeNames) {
    const TypeCase cases[] = {
        {"int2", false, ftSmallint},      {"int4", false, ftInteger},
        {"int8", false, ftLargeint},      {"int4", true, ftAutoInc},
        {"int8", true, ftAutoInc},        {"bool", false, ftBoolean},
        {"float4", false, ftFloat},       {"float8", false, ftFloat},
        {"numeric", false, ftBCD},        {"money", false, ftCurrency},
        {"date", false, ftDate},          {"time", false, ftTime},
        {"timestamp", false, ftDateTime}, {"timestamptz", false, ftDateTime},
        {"bpchar", false, ftFixedChar},   {"varchar", false, ftString},
        {"text", false, ftMemo},          {"bytea", false, ftBlob},
        {"uuid", false, ftUnknown},       {"text", true, ftMemo},
    };
    for (const auto &c : cases)
        EXPECT_EQ(postgresFieldType(QString::fromLatin1(c.type), c.autoIncrement), c.expected)
            << c.type;
}

// ODBC SQL types by their numbers (sql.h, sqlext.h), so that the table is
// checked against the standard's values rather than against itself.
TEST(TypeMapping, OdbcSqlTypes) {
    const struct {
        int sqlType;
        bool autoIncrement;
        FieldType expected;
    } cases[] = {
        {1, false, ftFixedChar},   // SQL_CHAR
        {-8, false, ftFixedChar},  // SQL_WCHAR
        {12, false, ftString},     // SQL_VARCHAR
        {-9, false, ftString},     // SQL_WVARCHAR
        {-1, false, ftMemo},       // SQL_LONGVARCHAR
        {-10, false, ftMemo},      // SQL_WLONGVARCHAR
        {-6, false, ftSmallint},   // SQL_TINYINT
        {5, false, ftSmallint},    // SQL_SMALLINT
        {4, false, ftInteger},     // SQL_INTEGER
        {4, true, ftAutoInc},      // an auto-unique SQL_INTEGER
        {-5, true, ftAutoInc},     // an auto-unique SQL_BIGINT
        {-5, false, ftLargeint},   // SQL_BIGINT
        {3, false, ftBCD},         // SQL_DECIMAL
        {2, false, ftBCD},         // SQL_NUMERIC
        {7, false, ftFloat},       // SQL_REAL
        {6, false, ftFloat},       // SQL_FLOAT
        {8, false, ftFloat},       // SQL_DOUBLE
        {-7, false, ftBoolean},    // SQL_BIT
        {91, false, ftDate},       // SQL_TYPE_DATE
        {92, false, ftTime},       // SQL_TYPE_TIME
        {93, false, ftDateTime},   // SQL_TYPE_TIMESTAMP
        {9, false, ftDate},        // SQL_DATE (ODBC 2)
        {11, false, ftDateTime},   // SQL_TIMESTAMP (ODBC 2)
        {-2, false, ftBytes},      // SQL_BINARY
        {-3, false, ftVarBytes},   // SQL_VARBINARY
        {-4, false, ftBlob},       // SQL_LONGVARBINARY
        {-11, false, ftFixedChar}, // SQL_GUID
        {-11, true, ftFixedChar},  // auto-unique, but no number
        {101, false, ftUnknown},   // SQL_INTERVAL_YEAR
        {0, false, ftUnknown},     // SQL_UNKNOWN_TYPE
    };
    for (const auto &c : cases)
        EXPECT_EQ(odbcFieldType(c.sqlType, c.autoIncrement), c.expected) << c.sqlType;
}

TEST(TypeMapping, OrdinalsAreTheOriginalOnes) {
    EXPECT_EQ(int(ftUnknown), 0);
    EXPECT_EQ(int(ftBoolean), 5);
    EXPECT_EQ(int(ftAutoInc), 14);
    EXPECT_EQ(int(ftMemo), 16);
    EXPECT_EQ(int(ftFixedChar), 23);
    EXPECT_EQ(int(ftLargeint), 25);
    EXPECT_EQ(fieldTypeName(ftBlob), QStringLiteral("ftBlob"));
}

class OpenedTypes : public BothDatabases {};

// The mapping as an open table reports it, straight from the database.
TEST_P(OpenedTypes, FieldsOfAnOpenTable) {
    const QString fixed = isPostgres() ? QStringLiteral("smallint, c int, d bigint, e boolean, "
                                                        "f double precision, g numeric(10,2), "
                                                        "h money, i date, j time, k timestamp, "
                                                        "l char(3), m varchar(9), n text, o bytea")
                                       : QStringLiteral("SMALLINT, c INT, d BIGINT, e BOOLEAN, "
                                                        "f DOUBLE, g NUMERIC(10,2), h MONEY, "
                                                        "i DATE, j TIME, k DATETIME, l CHAR(3), "
                                                        "m VARCHAR(9), n TEXT, o BLOB");
    db_->exec(QStringLiteral("CREATE TABLE types (a %1, b %2)").arg(db_->autoIncKey(), fixed));
    Table t;
    t.setDatabaseName(QStringLiteral("db"));
    t.setTableName(QStringLiteral("types"));
    t.open();
    const FieldType expected[] = {ftAutoInc,  ftSmallint,  ftInteger,  ftLargeint, ftBoolean,
                                  ftFloat,    ftBCD,       ftCurrency, ftDate,     ftTime,
                                  ftDateTime, ftFixedChar, ftString,   ftMemo,     ftBlob};
    ASSERT_EQ(t.fieldCount(), int(std::size(expected)));
    for (int i = 0; i < t.fieldCount(); ++i)
        EXPECT_EQ(t.field(i).dataType(), expected[i]) << t.field(i).name().toStdString();
    EXPECT_EQ(t.fieldByName(QStringLiteral("m")).size(), 9);
}

VELMOOR_BOTH_DATABASES(OpenedTypes);

} // namespace
} // namespace velmoor::da::test
