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
