#include "velmoor/dataaccess/sql_params.h"

#include <gtest/gtest.h>

namespace velmoor::da {
namespace {

struct Case {
    const char *text;
    QStringList names;
    const char *statement; // with ? placeholders
    QList<int> occurrences;
};

class SqlParams : public ::testing::TestWithParam<Case> {};

TEST_P(SqlParams, FindsNamesAndBuildsTheDriverStatement) {
    const Case &c = GetParam();
    const ParsedSql parsed = parseSqlParams(QString::fromUtf8(c.text));
    EXPECT_EQ(parsed.names, c.names);
    EXPECT_EQ(parsed.statement, QString::fromUtf8(c.statement));
    EXPECT_EQ(parsed.occurrences, c.occurrences);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SqlParams,
    ::testing::Values(Case{"SELECT * FROM t WHERE a = :a AND b = :b_2",
                           {"a", "b_2"},
                           "SELECT * FROM t WHERE a = ? AND b = ?",
                           {0, 1}},
                      // One parameter per name, letter case ignored, first spelling kept.
                      Case{"WHERE y >= :Year AND y <= :YEAR OR z = :year",
                           {"Year"},
                           "WHERE y >= ? AND y <= ? OR z = ?",
                           {0, 0, 0}},
                      Case{"SELECT '12:30', 'it''s :x', \":quoted\" FROM t WHERE a=:a",
                           {"a"},
                           "SELECT '12:30', 'it''s :x', \":quoted\" FROM t WHERE a=?",
                           {0}},
                      Case{"SELECT 1 -- :gone\nFROM t /* :also\n gone */ WHERE a = :a",
                           {"a"},
                           "SELECT 1 --  gone\nFROM t /*  also\n gone */ WHERE a = ?",
                           {0}},
                      Case{"SELECT x::text, y::int FROM t WHERE a = :a::varchar",
                           {"a"},
                           "SELECT x::text, y::int FROM t WHERE a = ?::varchar",
                           {0}},
                      Case{"SELECT $$ :no $$, $f$ :nor $f$ WHERE a = :yes",
                           {"yes"},
                           "SELECT $$ :no $$, $f$ :nor $f$ WHERE a = ?",
                           {0}},
                      Case{"SELECT 'unterminated :x", {}, "SELECT 'unterminated :x", {}},
                      Case{"a = : b, c = :", {}, "a = : b, c = :", {}}, Case{"", {}, "", {}}));

TEST(SqlParamsStyle, PostgreSqlGetsDollarNumbers) {
    const ParsedSql parsed = parseSqlParams(QStringLiteral("WHERE a = :a AND b = :B AND c = :A"),
                                            PlaceholderStyle::DollarNumbered);
    EXPECT_EQ(parsed.statement, QStringLiteral("WHERE a = $1 AND b = $2 AND c = $1"));
    EXPECT_EQ(parsed.bindings(PlaceholderStyle::DollarNumbered, [](int i) { return i * 10; }),
              (QList<int>{0, 10}));
    EXPECT_EQ(parsed.bindings(PlaceholderStyle::QuestionMarks, [](int i) { return i * 10; }),
              (QList<int>{0, 10, 0}));
}

} // namespace
} // namespace velmoor::da
