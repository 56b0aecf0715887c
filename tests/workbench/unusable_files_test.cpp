// Settings and alias files that cannot be used: the window still opens and
// closes, says once what went wrong and names the file, and never hangs on a
// FIFO, reads a device or destroys what stands where the settings belong.
#include "workbench_fixture.h"

#include "window/app_builder.h"

#include <QComboBox>
#include <QDir>
#include <QFile>

#include <functional>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace velmoor::workbench::test {
namespace {

using UnusableFilesTest = WorkbenchTest;

QByteArray local(const QString &path) {
    return QFile::encodeName(path);
}

mode_t typeOf(const QString &path) {
    struct stat st {};
    return ::lstat(local(path).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

TEST_F(UnusableFilesTest, RefusedAliasFileIsReportedOnceAndTheWindowOpens) {
    const QString fifo = dir_.filePath(QStringLiteral("aliases.ini"));
    for (const QString &path : {fifo, QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(path.toStdString());
        QFile::remove(fifo);
        ASSERT_EQ(::mkfifo(local(fifo).constData(), 0600), 0);
        qputenv("VELMOOR_ALIASES", local(path));
        answers_->messages.clear();
        auto w = makeWindow();
        EXPECT_EQ(w->DBBox->count(), 0);
        ASSERT_EQ(answers_->messages.size(), 1) << answers_->messages.join(u'|').toStdString();
        EXPECT_TRUE(answers_->messages.front().contains(path));
        closeWindow(*w);
    }
}

TEST_F(UnusableFilesTest, RefusedSettingsFileReadsAsDefaultsAndIsReportedOnce) {
    ASSERT_TRUE(QDir().mkpath(dir_.filePath(QStringLiteral("Brannic"))));
    ASSERT_EQ(::mkfifo(local(settingsPath()).constData(), 0600), 0);
    auto w = makeWindow();
    EXPECT_EQ(w->LastDir, QStringLiteral("c:"));
    EXPECT_EQ(w->ScriptCount, 1);
    ASSERT_EQ(answers_->messages.size(), 1) << answers_->messages.join(u'|').toStdString();
    EXPECT_TRUE(answers_->messages.front().contains(settingsPath()));
    EXPECT_TRUE(answers_->messages.front().contains(QStringLiteral("not a regular file")));
}

// What stands where the settings file belongs and must survive the close:
// the window reports once that it could not save, and replaces nothing.
TEST_F(UnusableFilesTest, SettingsAreNeverWrittenOverWhatIsNotARegularFile) {
    const QString folder = dir_.filePath(QStringLiteral("Brannic"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString device = dir_.filePath(QStringLiteral("null"));
    // A device node of our own where the system allows making one (as root);
    // otherwise the system's, which only root could replace anyway.
    const bool ownDevice = ::mknod(local(device).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    if (!ownDevice && ::geteuid() == 0)
        GTEST_SKIP() << "root without the right to make a device node: a link to /dev/null "
                        "would put the system's device at risk";
    const QString deviceTarget = ownDevice ? device : QStringLiteral("/dev/null");

    struct Case {
        const char *name;
        std::function<void()> make;
        mode_t survives; // the type left at the settings path
    };
    const Case cases[] = {
        {"folder", [&] { ASSERT_TRUE(QDir().mkdir(settingsPath())); }, S_IFDIR},
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(local(settingsPath()).constData(), 0600), 0); }, S_IFIFO},
        {"link to a device",
         [&] {
             ASSERT_EQ(
                 ::symlink(local(deviceTarget).constData(), local(settingsPath()).constData()), 0);
         },
         S_IFLNK},
        {"link to nothing",
         [&] {
             ASSERT_EQ(::symlink(local(dir_.filePath(QStringLiteral("gone"))).constData(),
                                 local(settingsPath()).constData()),
                       0);
         },
         S_IFLNK},
    };
    const QString saveMessage =
        QStringLiteral("The settings could not be saved to ") + settingsPath();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        answers_->messages.clear();
        auto w = makeWindow();
        closeWindow(*w);
        EXPECT_EQ(answers_->messages.count(saveMessage), 1)
            << answers_->messages.join(u'|').toStdString();
        EXPECT_EQ(typeOf(settingsPath()), c.survives);
        EXPECT_EQ(typeOf(deviceTarget), mode_t(S_IFCHR));
        EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("gone"))));
        ASSERT_EQ(::rmdir(local(settingsPath()).constData()) == 0 ||
                      ::unlink(local(settingsPath()).constData()) == 0,
                  true);
    }
}

// A regular file that may not be written, or one in a folder that may not
// be written: the close reports it once and the old file stays as it was.
TEST_F(UnusableFilesTest, SettingsThatCannotBeWrittenAreReportedAndTheOldFileKept) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root: permission bits do not stop root's writes";
    const QString folder = dir_.filePath(QStringLiteral("Brannic"));
    store(QStringLiteral("Path"), QStringLiteral("/books"));
    QFile file(settingsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    struct Case {
        const char *name;
        QString path;
        mode_t mode;
        mode_t restore;
    };
    const Case cases[] = {
        {"read-only file", settingsPath(), 0444, 0644},
        {"read-only folder", folder, 0555, 0755},
    };
    const QString saveMessage =
        QStringLiteral("The settings could not be saved to ") + settingsPath();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(::chmod(local(c.path).constData(), c.mode), 0);
        answers_->messages.clear();
        auto w = makeWindow();
        w->LastDir = QStringLiteral("/elsewhere");
        closeWindow(*w);
        ::chmod(local(c.path).constData(), c.restore);
        EXPECT_EQ(answers_->messages, QStringList{saveMessage});
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
        file.close();
    }
}

} // namespace
} // namespace velmoor::workbench::test
