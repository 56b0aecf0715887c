// Each test gets its own settings file and alias file in a temporary folder,
// and the dialogs answered by the test.
#pragma once

#include "scripted_dialogs.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

namespace velmoor::workbench {
class TAppBuilder;
}

namespace velmoor::workbench::test {

class WorkbenchTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The alias file's whole content.
    void writeAliases(const QString &ini);
    // An SQLite database file in the test folder with a table "books"
    // (and "authors"); its path.
    QString makeSqliteDatabase(const QString &fileName);
    // An alias file with one SQLite alias named name over a fresh database.
    void useSqliteAlias(const QString &name);

    // Values of the workbench's group, as the file holds them.
    void store(const QString &name, const QString &value);
    QVariant stored(const QString &name) const;
    bool isStored(const QString &name) const;
    QString settingsPath() const;

    std::unique_ptr<TAppBuilder> makeWindow();
    // Closes the window the way the user does (runs its close handling).
    static void closeWindow(TAppBuilder &window);

    QTemporaryDir dir_;
    ScriptedDialogs *answers_ = nullptr;
};

} // namespace velmoor::workbench::test
