// Every question the workbench asks the user goes through this interface:
// message boxes, file, font and text-input dialogs, the login prompt and the
// modal showing of the workbench's own dialogs. The window uses whatever
// implementation is installed; tests install one that answers for the user.
#pragma once

#include <QFont>
#include <QString>

#include <memory>
#include <optional>

class QDialog;
class QWidget;

namespace velmoor::workbench {

// A file dialog as the window configures it. The filter is a list of
// description and pattern pairs separated by vertical bars
// ("All files (*.*)|*.*|SQL files (*.sql)|*.sql"); filterIndex counts the
// pairs from 1.
struct FileDialogSetup {
    QString filter;
    int filterIndex = 1;
    QString initialDir;
    QString fileName;
    QString defaultExt;
};

struct LoginAnswer {
    QString userName;
    QString password;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A plain message box with an OK button.
    virtual void message(QWidget *parent, const QString &text) = 0;
    // A Yes/No question; true only for Yes.
    virtual bool confirm(QWidget *parent, const QString &text) = 0;
    // The chosen path, or nothing when the user cancels.
    virtual std::optional<QString> openFile(QWidget *parent, const FileDialogSetup &setup) = 0;
    virtual std::optional<QString> saveFile(QWidget *parent, const FileDialogSetup &setup) = 0;
    // The chosen font (family and size matter), or nothing when cancelled.
    virtual std::optional<QFont> chooseFont(QWidget *parent, const QFont &initial) = 0;
    // A one-line text input; cancelling answers the default text.
    virtual QString inputText(QWidget *parent, const QString &caption, const QString &prompt,
                              const QString &defaultText) = 0;
    // User name and password for a database that asks for them, or nothing
    // when the user cancels.
    virtual std::optional<LoginAnswer> login(const QString &databaseName,
                                             const QString &userName) = 0;
    // Shows one of the workbench's own dialogs modally and returns its result.
    virtual int execDialog(QDialog &dialog) = 0;
};

// The implementation in use: the interactive Qt one unless one was installed.
Dialogs &dialogs();

// Installs an implementation (tests do); nullptr goes back to the Qt one.
// Returns the one installed before.
std::unique_ptr<Dialogs> installDialogs(std::unique_ptr<Dialogs> replacement);

} // namespace velmoor::workbench
