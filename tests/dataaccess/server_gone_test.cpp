#include "both_databases.h"

#include "velmoor/dataaccess/database.h"
#include "velmoor/dataaccess/session.h"
#include "velmoor/dataaccess/table.h"

namespace velmoor::da::test {
namespace {

class ServerGone : public ::testing::Test {
protected:
    std::unique_ptr<TestDatabase> db_;
    void makeNumbers(int n) {
        db_->exec(QStringLiteral("CREATE TABLE numbers (n INTEGER PRIMARY KEY)"));
        db_->exec(QStringLiteral("INSERT INTO numbers SELECT generate_series(1, %1)").arg(n));
    }
};

// The server ends the layer's connection while a large table is open and
// only partly read: reading on raises a clear error, nothing crashes, and
// the next open reconnects.
TEST_F(ServerGone, OpenDataSetFailsCleanlyAndTheSessionReconnects) {
    db_ = makePostgres();
    if (!db_)
        GTEST_SKIP() << kNoServer;
    makeNumbers(5000);
    Table t;
    t.setDatabaseName(QStringLiteral("db"));
    t.setTableName(QStringLiteral("numbers"));
    t.open();
    ASSERT_EQ(t.fieldText(0), QStringLiteral("1"));
    // Run on the set-up connection: it ends every other connection to this database.
    db_->exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                             "WHERE datname = current_database() AND pid <> pg_backend_pid()"));
    // Rows the server sent before it went may still be read; new statements
    // fail. The count runs on a connection of its own, so it still answers.
    EXPECT_EQ(t.recordCount(), 5000);
    EXPECT_FALSE(errorOf([&] { t.moveTo(4000); }).isEmpty());
    EXPECT_TRUE(t.active());
    // The window goes on: choosing the table again opens it on a new connection.
    t.close();
    t.open();
    t.moveTo(4000);
    EXPECT_EQ(t.fieldText(0), QStringLiteral("4001"));
}

} // namespace
} // namespace velmoor::da::test
