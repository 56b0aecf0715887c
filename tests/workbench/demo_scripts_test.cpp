// The demo library's example scripts run as they are on first start: what a
// new user sees after Alt+C and F9 on each of the first three SQL pages.
#include "workbench_fixture.h"

#include "window/app_builder.h"

#include <velmoor/dataaccess/query.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTabWidget>
#include <QTextEdit>

namespace velmoor::workbench::test {
namespace {

using DemoScriptsTest = WorkbenchTest;

TEST_F(DemoScriptsTest, TheSeededScriptsRunOnTheDemoLibrary) {
    const QString folder = dir_.filePath(QStringLiteral("demo"));
    QProcess make;
    make.start(QStringLiteral(VELMOOR_SOURCE_DIR "/tools/demo-library"), {folder});
    ASSERT_TRUE(make.waitForFinished(60000));
    ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();
    // The window reads its settings from the test's folder.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(settingsPath()).path()));
    QFile::remove(settingsPath());
    ASSERT_TRUE(
        QFile::copy(folder + QStringLiteral("/config/Brannic/Velmoor.conf"), settingsPath()));
    qputenv("VELMOOR_ALIASES", (folder + QStringLiteral("/aliases.ini")).toLocal8Bit());

    auto w = makeWindow();
    ASSERT_EQ(w->PC->count(), 4);
    EXPECT_EQ(w->PC->currentIndex(), 1) << "the first script is in front";
    w->ConnectBtnClick();
    ASSERT_TRUE(w->Connected());

    const int expectedRows[] = {-1, 12, 0}; // page 1: some; page 2: one per genre
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        w->PC->setCurrentIndex(page);
        w->ExecuteSQL();
        const QString outcome = w->CurErrors->toPlainText();
        if (page == 3) {
            EXPECT_EQ(outcome, QStringLiteral("SQL Executed sucsessfully. No result returned."));
            continue;
        }
        ASSERT_TRUE(w->CurQuery->active()) << outcome.toStdString();
        if (expectedRows[page - 1] >= 0)
            EXPECT_EQ(w->CurQuery->recordCount(), expectedRows[page - 1]);
        else
            EXPECT_GT(w->CurQuery->recordCount(), 0);
    }
}

} // namespace
} // namespace velmoor::workbench::test
