#pragma once

#include "both_databases.h"

namespace velmoor::da::test {

// Runs a test through ODBC on each database: the test database registered
// as a user's data source, reached by the alias "odbcdb" (skipped, saying
// why, without the driver or the server). The native alias "db" stays for
// set-up and checks. The driver manager keeps what it read of odbc.ini for
// a while, so each test's data source has a name of its own.
class OdbcBoth : public BothDatabases {
protected:
    void SetUp() override {
        BothDatabases::SetUp();
        if (IsSkipped())
            return;
        const QString entries = db_->odbcEntries();
        if (entries.isEmpty())
            GTEST_SKIP() << (isPostgres() ? kNoOdbcPostgres : kNoOdbcSqlite);
        dsn_ = uniqueDataSourceName();
        sources_.user(u'[' + dsn_ + QStringLiteral("]\n") + entries);
        db_->aliases().add(QStringLiteral("\n[odbcdb]\nTYPE=ODBC\nDSN=%1\n").arg(dsn_));
    }

    OdbcSources sources_;
    QString dsn_;
};

} // namespace velmoor::da::test
