#include "browse_fixture.h"

#include "window/app_builder.h"

#include <QComboBox>
#include <QFile>
#include <QTest>
#include <QToolButton>

namespace velmoor::workbench::test {

std::string kindName(const ::testing::TestParamInfo<DbKind> &info) {
    return info.param == DbKind::SQLite ? "SQLite" : "PostgreSQL";
}

StopWhenBusy::StopWhenBusy(TAppBuilder &w) {
    QObject::connect(&look_, &QTimer::timeout, [this, &w] {
        if (!w.BusyShown())
            return;
        look_.stop();
        QTest::mouseClick(w.StopBtn, Qt::LeftButton);
        stopped_ = true;
    });
    look_.start(5);
}

void BrowseTest::SetUp() {
    WorkbenchTest::SetUp();
    // The database's own alias file replaces the fixture's empty one.
    db_ = GetParam() == DbKind::SQLite ? da::test::makeSqlite() : da::test::makePostgres();
    if (!db_)
        GTEST_SKIP() << da::test::kNoServer;
}

void BrowseTest::TearDown() {
    w.reset();
    db_.reset();
    WorkbenchTest::TearDown();
}

QString BrowseTest::blobType() const {
    return postgres() ? QStringLiteral("bytea") : QStringLiteral("BLOB");
}

void BrowseTest::connectWindow() {
    w = makeWindow();
    w->DBBox->setCurrentIndex(w->DBBox->findText(QStringLiteral("db")));
    w->ConnectBtnClick();
    ASSERT_TRUE(w->Connected()) << answers_->messages.join(u'|').toStdString();
}

void BrowseTest::chooseTable(const QString &name) {
    const int at = w->TableBox->findText(name);
    ASSERT_GE(at, 0) << name.toStdString();
    w->TableBox->setCurrentIndex(at);
    w->Guarded([this] { w->TableBoxChange(); });
    ASSERT_TRUE(w->Table->active()) << answers_->messages.join(u'|').toStdString();
}

QByteArray BrowseTest::readAll(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return f.readAll();
}

} // namespace velmoor::workbench::test
