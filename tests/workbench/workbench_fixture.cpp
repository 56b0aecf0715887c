#include "workbench_fixture.h"

#include "window/app_builder.h"

#include <velmoor/dataaccess/session.h>

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace velmoor::workbench::test {

void WorkbenchTest::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    // Qt's INI file for organisation Brannic, application Velmoor lands in
    // this folder; the alias file beside it.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path());
    qputenv("XDG_CONFIG_HOME", dir_.path().toLocal8Bit());
    qputenv("VELMOOR_ALIASES", (dir_.path() + QStringLiteral("/aliases.ini")).toLocal8Bit());
    writeAliases(QString());
    auto dialogs = std::make_unique<ScriptedDialogs>();
    answers_ = dialogs.get();
    installDialogs(std::move(dialogs));
}

void WorkbenchTest::TearDown() {
    da::Session::defaultSession().closeAll();
    installDialogs(nullptr);
}

void WorkbenchTest::writeAliases(const QString &ini) {
    QFile file(dir_.path() + QStringLiteral("/aliases.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(ini.toUtf8());
}

QString WorkbenchTest::makeSqliteDatabase(const QString &fileName) {
    const QString path = dir_.path() + QLatin1Char('/') + fileName;
    const QString connection = QStringLiteral("fixture-") + fileName;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(
            q.exec(QStringLiteral("CREATE TABLE books (id INTEGER PRIMARY KEY, title TEXT)")));
        EXPECT_TRUE(
            q.exec(QStringLiteral("CREATE TABLE authors (id INTEGER PRIMARY KEY, name TEXT)")));
        EXPECT_TRUE(q.exec(QStringLiteral("INSERT INTO books (title) VALUES ('Dune')")));
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return path;
}

void WorkbenchTest::useSqliteAlias(const QString &name) {
    writeAliases(QStringLiteral("[%1]\nTYPE=SQLITE\nPATH=%2\n")
                     .arg(name, makeSqliteDatabase(name + QStringLiteral(".db"))));
}

QString WorkbenchTest::settingsPath() const {
    return dir_.path() + QStringLiteral("/Brannic/Velmoor.conf");
}

void WorkbenchTest::store(const QString &name, const QString &value) {
    QSettings file(settingsPath(), QSettings::IniFormat);
    file.setValue(QStringLiteral("Plugins/SQL/") + name, value);
}

QVariant WorkbenchTest::stored(const QString &name) const {
    QSettings file(settingsPath(), QSettings::IniFormat);
    return file.value(QStringLiteral("Plugins/SQL/") + name);
}

bool WorkbenchTest::isStored(const QString &name) const {
    QSettings file(settingsPath(), QSettings::IniFormat);
    return file.contains(QStringLiteral("Plugins/SQL/") + name);
}

std::unique_ptr<TAppBuilder> WorkbenchTest::makeWindow() {
    return std::make_unique<TAppBuilder>();
}

void WorkbenchTest::closeWindow(TAppBuilder &window) {
    window.close();
}

} // namespace velmoor::workbench::test
