// The interactive dialogs, built from Qt's standard dialogs.
#pragma once

#include "dialogs.h"

#include <QStringList>

#include <memory>

namespace velmoor::workbench {

class QtDialogs final : public Dialogs {
public:
    void message(QWidget *parent, const QString &text) override;
    bool confirm(QWidget *parent, const QString &text) override;
    std::optional<QString> openFile(QWidget *parent, const FileDialogSetup &setup) override;
    std::optional<QString> saveFile(QWidget *parent, const FileDialogSetup &setup) override;
    std::optional<QFont> chooseFont(QWidget *parent, const QFont &initial) override;
    QString inputText(QWidget *parent, const QString &caption, const QString &prompt,
                      const QString &defaultText) override;
    std::optional<LoginAnswer> login(const QString &databaseName, const QString &userName) override;
    int execDialog(QDialog &dialog) override;
};

// The login prompt's dialog: the database's name, the user name offered,
// and the password; its line edits are named "UserName" and "Password".
std::unique_ptr<QDialog> makeLoginDialog(const QString &databaseName, const QString &userName);

// "All files (*.*)|*.*|SQL files (*.sql)|*.sql" as Qt's name filters
// ("All files (*.*) (*)", "SQL files (*.sql) (*.sql)").
QStringList qtNameFilters(const QString &pairs);

} // namespace velmoor::workbench
