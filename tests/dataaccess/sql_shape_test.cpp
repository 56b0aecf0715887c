// What the layer reads from statement text before it builds on it or runs
// it again: a filter must be one condition, and only a plain query may run
// a second time.

#include "core/sql_shape.h"

#include <gtest/gtest.h>

namespace velmoor::da::detail {
namespace {

constexpr DatabaseKind kPg = DatabaseKind::PostgreSQL;
constexpr DatabaseKind kLite = DatabaseKind::SQLite;
constexpr DatabaseKind kOdbc = DatabaseKind::ODBC;

struct Case {
    const char *text;
    DatabaseKind kind;
    bool expected;
};

TEST(SqlShape, AFilterIsOneConditionOnly) {
    const Case cases[] = {
        {"year > 2000", kPg, true},
        {"title = 'a); DROP TABLE x; --'", kPg, true}, // inside a literal
        {"title = E'it\\'s); DROP TABLE x'", kPg, true},
        {"note = $$ ; ) $$", kPg, true},
        {"\"odd;name\" = 1", kPg, true},
        {"a = 1 -- ; )\n AND b = 2", kPg, true},
        {"a = 1 /* ) /* ; */ ) */", kPg, true}, // PostgreSQL nests comments
        {"(a = 1) OR (b = 2)", kLite, true},
        {"[x;y] = 1", kLite, true},
        {"true); DROP TABLE victim; --", kPg, false},
        {"true) OR (1 = 1", kPg, false},
        {"1 = 1; DELETE FROM books", kLite, false},
        {"1 = 1;", kOdbc, false},
        {"(a = 1", kPg, false},
        {"a = 1 /* ) */ )", kLite, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isOneCondition(QString::fromUtf8(c.text), c.kind), c.expected) << c.text;
}

TEST(SqlShape, OnlyAPlainQueryRunsAgain) {
    const Case cases[] = {
        {"SELECT * FROM books", kPg, true},
        {"  select title from books where year > 1; ", kPg, true},
        {"WITH r AS (SELECT 1) SELECT * FROM r", kPg, true},
        {"VALUES (1), (2)", kPg, true},
        {"TABLE books", kPg, true},
        {"SELECT 'UPDATE' AS word, \"insert\" FROM t", kPg, true}, // words in literals and names
        {"SELECT 1 -- then DELETE\n", kPg, true},
        {"SELECT replace(title, 'a', 'b') FROM books", kPg, true},
        {"UPDATE big SET v = v + 1 RETURNING *", kPg, false},
        {"INSERT INTO t VALUES (1) RETURNING id", kPg, false},
        {"DELETE FROM t RETURNING *", kLite, false},
        {"WITH u AS (UPDATE big SET v = 1 RETURNING *) SELECT * FROM u", kPg, false},
        {"WITH d AS (DELETE FROM t RETURNING *) SELECT count(*) FROM d", kPg, false},
        {"SELECT nextval('s') FROM generate_series(1, 10)", kPg, false},
        {"SELECT setval('s', 1)", kPg, false},
        {"SELECT * INTO copy FROM books", kPg, false},
        {"SELECT * FROM books FOR UPDATE", kPg, false},
        {"SELECT * FROM books FOR SHARE", kPg, false},
        {"SELECT pg_advisory_lock(1)", kPg, false},
        {"SELECT 1; SELECT 2", kPg, false},
        {"SHOW search_path", kPg, false},
        {"PRAGMA table_info(books)", kLite, false},
        {"EXPLAIN ANALYZE DELETE FROM t", kPg, false},
        {"", kPg, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(readsOnly(QString::fromUtf8(c.text), c.kind), c.expected) << c.text;
}

} // namespace
} // namespace velmoor::da::detail
