#pragma once

#include "test_databases.h"

#include "velmoor/dataaccess/error.h"

#include <gtest/gtest.h>

#include <string>

namespace velmoor::da::test {

// Runs a test once on SQLite and once on PostgreSQL (skipped, saying why,
// without a server).
class BothDatabases : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        db_ = GetParam() == "SQLite" ? makeSqlite() : makePostgres();
        if (!db_)
            GTEST_SKIP() << kNoServer;
    }
    void TearDown() override { db_.reset(); }

    bool isPostgres() const { return db_->kind() == QStringLiteral("PostgreSQL"); }

    // books: five rows with an auto-increment key, two strings, a year and a memo.
    void makeBooks() {
        db_->exec(QStringLiteral("CREATE TABLE books (id %1, title VARCHAR(40), author "
                                 "VARCHAR(40), year INTEGER, notes %2)")
                      .arg(db_->autoIncKey(), db_->memoType()));
        db_->exec(
            QStringLiteral("INSERT INTO books (title, author, year, notes) VALUES "
                           "('Smith Papers', 'Smith', 1999, 'line one\nline two'), "
                           "('smith lower', 'smith', 2001, NULL), ('Other', 'Jones', 2005, 'x'), "
                           "('Smyth', 'Smyth', 2010, NULL), ('Zed', 'Smith', 2020, 'z')"));
    }
    // numbers: n rows 1..n in column n, and its text in column t.
    void makeNumbers(int n) {
        db_->exec(QStringLiteral("CREATE TABLE numbers (n INTEGER PRIMARY KEY, t VARCHAR(20))"));
        db_->exec(isPostgres()
                      ? QStringLiteral("INSERT INTO numbers SELECT g, 'row ' || g FROM "
                                       "generate_series(1, %1) g")
                            .arg(n)
                      : QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 "
                                       "FROM s WHERE g < %1) INSERT INTO numbers SELECT g, "
                                       "'row ' || g FROM s")
                            .arg(n));
    }

    std::unique_ptr<TestDatabase> db_;
};

// The same, with the books table made before each test; prepare() adds what
// a suite needs on top of it.
class BothDatabasesWithBooks : public BothDatabases {
protected:
    void SetUp() override {
        BothDatabases::SetUp();
        if (IsSkipped())
            return;
        makeBooks();
        prepare();
    }
    virtual void prepare() {}
};

#define VELMOOR_BOTH_DATABASES(Suite)                                                              \
    INSTANTIATE_TEST_SUITE_P(Db, Suite, ::testing::Values("SQLite", "PostgreSQL"),                 \
                             [](const auto &info) { return info.param; })

// Runs a statement expected to fail and gives the error's message.
template <typename F> QString errorOf(F &&f) {
    try {
        f();
    } catch (const Error &e) {
        return e.message();
    }
    ADD_FAILURE() << "no error raised";
    return {};
}

} // namespace velmoor::da::test
