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

// The same text reads differently by the rules of each database; the
// statement is what the driver gets, in the form Qt's own scan reads right.
struct DialectCase {
    SqlDialect dialect;
    const char *text;
    const char *names; // comma-separated
    const char *statement;
};

void PrintTo(const DialectCase &c, std::ostream *os) {
    *os << c.text;
}

class SqlDialects : public ::testing::TestWithParam<DialectCase> {};

TEST_P(SqlDialects, FindParametersByTheRulesOfTheDatabase) {
    const DialectCase &c = GetParam();
    const ParsedSql parsed = parseSqlParams(QString::fromUtf8(c.text), c.dialect);
    EXPECT_EQ(parsed.names.join(u',').toStdString(), c.names);
    EXPECT_EQ(parsed.statement.toStdString(), c.statement);
}

constexpr auto Pg = SqlDialect::PostgreSQL;
constexpr auto Lite = SqlDialect::SQLite;
constexpr auto Generic = SqlDialect::Generic;

INSTANTIATE_TEST_SUITE_P(
    Cases, SqlDialects,
    ::testing::Values(
        // Slices and subscripts are no parameters; a blank after the colon
        // keeps Qt from taking ":2" for one.
        DialectCase{Pg, "SELECT (ARRAY[10,20,30])[1:2], a[:n], a[n:], m[1:2][i:j] WHERE x = :x",
                    "x",
                    "SELECT (ARRAY[10,20,30])[1: 2], a[: n], a[n:], m[1: 2][i: j] WHERE x = $1"},
        DialectCase{Generic, "SELECT a[1:2] WHERE x = :x", "2,x", "SELECT a[1?] WHERE x = ?"},
        // In an ARRAY constructor, and in parentheses inside a subscript,
        // parameters are parameters.
        DialectCase{Pg, "x = ANY(ARRAY[:a, :b]) AND y = ARRAY[[:c],[1]] AND z = a[(:i)]", "a,b,c,i",
                    "x = ANY(ARRAY[$1, $2]) AND y = ARRAY[[$3],[1]] AND z = a[($4)]"},
        DialectCase{Pg, R"(SELECT E'it\'s :x', e'\\' || :a, :a::int)", "a",
                    R"(SELECT E'it''s :x', e'\\' || $1, $1::int)"},
        // The generic rules end the literal at \' (the misreading the
        // dialects are for).
        DialectCase{Generic, R"(SELECT E'it\'s :x' WHERE :a)", "x",
                    R"(SELECT E'it\'s ?' WHERE :a)"},
        // PostgreSQL comments nest; SQLite's end at the first */.
        DialectCase{Pg, "/* a /* :b */ :c */ :a", "a", "/* a /*  b */  c */ $1"},
        DialectCase{Lite, "/* a /* :b */ :c */ :a", "c,a", "/* a /*  b */ ? */ ?"},
        // Bodies go as E'...' literals with doubled quotes and backslashes.
        DialectCase{Pg, R"(DO $f$ it's :x \n $f$; SELECT :a, $$$$)", "a",
                    R"(DO E' it''s :x \\n '; SELECT $1, E'')"},
        DialectCase{Lite, "SELECT $$ :a $$", "a", "SELECT $$ ? $$"},
        // An operator holding ? stands between comments Qt reads as a literal.
        DialectCase{Pg, "d ? 'k' AND d ?| :keys AND j @? '$.a' AND 1 <> 2--?", "keys",
                    "d /*'*/?/*'*/ 'k' AND d /*'*/?|/*'*/ $1 AND j /*'*/@?/*'*/ '$.a' AND 1 <> "
                    "2-- "},
        DialectCase{Lite, "SELECT `a:b`, [c:d], \"e:f\", 'g:h' FROM t WHERE x = :x AND y = ?", "x",
                    "SELECT `a:b`, [c:d], \"e:f\", 'g:h' FROM t WHERE x = ? AND y = ?"},
        DialectCase{Pg, "SELECT `e:f`", "f", "SELECT `e$1`"},
        // A quote, bracket, colon or question mark in a comment would throw
        // Qt's scan off: blanked.
        DialectCase{Lite, "-- it's [:x?\nSELECT ':y' /* \"`:z */ WHERE a = :a", "a",
                    "-- it s   x \nSELECT ':y' /*    z */ WHERE a = ?"},
        DialectCase{Pg, "SELECT 'unterminated :x", "", "SELECT 'unterminated :x"},
        DialectCase{Pg, "SELECT $b$ unterminated", "", "SELECT E' unterminated"},
        DialectCase{Pg, "SELECT a[1:2 WHERE x = :x", "x", "SELECT a[1: 2 WHERE x = $1"}));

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
