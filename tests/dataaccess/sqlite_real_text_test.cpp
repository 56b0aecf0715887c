// A REAL's text must be SQLite's own, byte for byte: the grid, the export
// and the check that an edit still meets the record read all use it.

#include "sqlite/sqlite_real_text.h"
#include "test_databases.h"

#include <velmoor/dataaccess/table.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QByteArray>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace velmoor::da {
namespace {

// The text SQLite gives for the value read from a statement.
class SqliteText {
public:
    SqliteText() {
        sqlite3_open(":memory:", &db_);
        sqlite3_prepare_v2(db_, "SELECT ?1", -1, &stmt_, nullptr);
    }
    ~SqliteText() {
        sqlite3_finalize(stmt_);
        sqlite3_close(db_);
    }
    std::string operator()(double v) {
        sqlite3_reset(stmt_);
        sqlite3_bind_double(stmt_, 1, v);
        if (sqlite3_step(stmt_) != SQLITE_ROW || sqlite3_column_type(stmt_, 0) != SQLITE_FLOAT)
            return "(no REAL)";
        return reinterpret_cast<const char *>(sqlite3_column_text(stmt_, 0));
    }

private:
    sqlite3 *db_ = nullptr;
    sqlite3_stmt *stmt_ = nullptr;
};

std::string ours(double v) {
    char text[detail::kSqliteRealTextSize];
    return std::string(text, size_t(detail::sqliteRealText(v, text)));
}

TEST(SqliteRealText, EdgesOfEveryLayoutAreSqlitesText) {
    SqliteText sqlite;
    const double cases[] = {
        1.0,
        -1.0,
        2.5,
        1.25,
        0.1,
        0.3,
        0.1 + 0.2,
        1.0 / 3, // short, long
        0.0001,
        0.00012345,
        0.00001,
        1.5e-5, // fixed to exponent
        99999999999999.9,
        999999999999999.0,
        1e15,
        1234567890123456.0, // and at the top
        123456789012345.0,
        1e14,
        1e16,
        1e20,
        1.5e20,
        1e22,
        1e23,
        1e100,
        1.7976931348623157e308,
        1e-100,
        1e-300,
        2.2250738585072014e-308, // smallest normal
        4.9406564584124654e-324,
        1e-310, // subnormal
        9.999999999999999,
        9.9999999999999995,
        0.95,
        12345.678, // rounding up across a digit
        0.0,
        -0.0,
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
    };
    for (const double v : cases) {
        EXPECT_EQ(ours(v), sqlite(v)) << "value " << v;
        EXPECT_EQ(ours(-v), sqlite(-v)) << "value " << -v;
    }
}

// Any bit pattern, and the short decimals that tables mostly hold.
TEST(SqliteRealText, RandomValuesAreSqlitesText) {
    SqliteText sqlite;
    std::mt19937_64 random(20261214);
    int mismatches = 0;
    const auto check = [&](double v) {
        if (std::isnan(v) || ours(v) == sqlite(v))
            return;
        if (++mismatches <= 10)
            ADD_FAILURE() << "value " << v << ": ours " << ours(v) << ", SQLite's " << sqlite(v);
    };
    for (int i = 0; i < 100000; ++i) {
        const uint64_t bits = random();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        check(v);
        const auto digits = int64_t(random() % 1000000000000000);
        check(double(digits) / std::pow(10.0, int(random() % 30)));
        check(double(digits % 100000) / 100);
    }
    EXPECT_EQ(mismatches, 0);
}

// The layer reads the number and writes its text only when asked: the
// text, as a string, as UTF-8 and among all the record's fields at once,
// is the one SQLite casts it to.
TEST(SqliteRealText, TableFieldsGiveSqlitesText) {
    auto db = test::makeSqlite();
    db->exec(QStringLiteral("CREATE TABLE t(id INTEGER PRIMARY KEY, n REAL, s TEXT)"));
    db->exec(QStringLiteral("INSERT INTO t(n) VALUES (5), (-2.5), (0.1 + 0.2), (1e20), (1e-7), "
                            "(123456.789), (-0.0), (9e999)"));
    db->exec(QStringLiteral("UPDATE t SET s = CAST(n AS TEXT)"));
    Table t;
    t.setDatabaseName(QStringLiteral("db"));
    t.setTableName(QStringLiteral("t"));
    t.open();
    QByteArray buffer;
    std::vector<QByteArrayView> fields;
    std::vector<QByteArray> buffers;
    int records = 0;
    for (; !t.eof(); t.next(), ++records) {
        const QString expected = t.fieldText(2);
        EXPECT_EQ(t.fieldText(1), expected);
        EXPECT_EQ(t.fieldUtf8(1, buffer).toByteArray(), expected.toUtf8());
        t.fieldsUtf8(fields, buffers);
        ASSERT_EQ(fields.size(), 3u);
        EXPECT_EQ(fields[0].toByteArray(), QByteArray::number(records + 1));
        EXPECT_EQ(fields[1].toByteArray(), expected.toUtf8());
        EXPECT_EQ(fields[2].toByteArray(), expected.toUtf8());
        EXPECT_EQ(t.fieldValue(1).typeId(), QMetaType::Double) << qPrintable(expected);
    }
    EXPECT_EQ(records, 8);
}

} // namespace
} // namespace velmoor::da
