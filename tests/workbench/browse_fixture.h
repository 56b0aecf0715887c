// The table browser's tests: a window connected to a test database of each
// kind (SQLite always, PostgreSQL when VELMOOR_TEST_PG names a server).
#pragma once

#include "workbench_fixture.h"

#include "test_databases.h"

#include <QByteArray>
#include <QString>
#include <QTimer>

#include <memory>

namespace velmoor::workbench::test {

enum class DbKind { SQLite, PostgreSQL };

// Clicks the window's Stop button as a user would, once a long call shows
// its busy bar; stopped() tells whether it came to that.
class StopWhenBusy {
public:
    explicit StopWhenBusy(TAppBuilder &w);
    bool stopped() const { return stopped_; }

private:
    QTimer look_;
    bool stopped_ = false;
};
std::string kindName(const ::testing::TestParamInfo<DbKind> &info);

class BrowseTest : public WorkbenchTest, public ::testing::WithParamInterface<DbKind> {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs set-up statements outside the window.
    void exec(const QString &sql) { db_->exec(sql); }
    // The type of a text column without length (a memo field on both kinds).
    QString memoType() const { return db_->memoType(); }
    QString blobType() const;
    bool postgres() const { return GetParam() == DbKind::PostgreSQL; }

    // Makes the window and connects it to the test database.
    void connectWindow();
    // Chooses a table in TableBox as the user does.
    void chooseTable(const QString &name);
    QString file(const QString &name) const { return dir_.filePath(name); }
    void execOther(const QString &sql) { db_->execOther(sql); }
    static QByteArray readAll(const QString &path);

    std::unique_ptr<da::test::TestDatabase> db_;
    std::unique_ptr<TAppBuilder> w;
};

} // namespace velmoor::workbench::test
