#include "qt_dialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace velmoor::workbench {

QStringList qtNameFilters(const QString &pairs) {
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts[i + 1];
        // "*.*" means every file on the original platform; here it would
        // miss the names without a dot.
        pattern.replace(QLatin1String("*.*"), QLatin1String("*"));
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << parts[i] + QLatin1String(" (") + pattern + QLatin1Char(')');
    }
    return filters;
}

namespace {

std::optional<QString> runFileDialog(QWidget *parent, const FileDialogSetup &setup,
                                     QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    // The original save dialog never asks before overwriting.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = qtNameFilters(setup.filter);
    dialog.setNameFilters(filters);
    if (setup.filterIndex >= 1 && setup.filterIndex <= filters.size())
        dialog.selectNameFilter(filters[setup.filterIndex - 1]);
    dialog.setDirectory(setup.initialDir);
    if (!setup.defaultExt.isEmpty())
        dialog.setDefaultSuffix(setup.defaultExt);
    if (!setup.fileName.isEmpty())
        dialog.selectFile(setup.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace

void QtDialogs::message(QWidget *parent, const QString &text) {
    QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, parent);
    box.exec();
}

bool QtDialogs::confirm(QWidget *parent, const QString &text) {
    QMessageBox box(QMessageBox::Question, QString(), text, QMessageBox::Yes | QMessageBox::No,
                    parent);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> QtDialogs::openFile(QWidget *parent, const FileDialogSetup &setup) {
    return runFileDialog(parent, setup, QFileDialog::AcceptOpen);
}

std::optional<QString> QtDialogs::saveFile(QWidget *parent, const FileDialogSetup &setup) {
    return runFileDialog(parent, setup, QFileDialog::AcceptSave);
}

std::optional<QFont> QtDialogs::chooseFont(QWidget *parent, const QFont &initial) {
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, parent);
    if (!ok)
        return std::nullopt;
    return font;
}

QString QtDialogs::inputText(QWidget *parent, const QString &caption, const QString &prompt,
                             const QString &defaultText) {
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, defaultText, &ok);
    return ok ? text : defaultText;
}

std::unique_ptr<QDialog> makeLoginDialog(const QString &databaseName, const QString &userName) {
    auto dialog = std::make_unique<QDialog>();
    dialog->setWindowTitle(QStringLiteral("Database Login"));
    auto *form = new QFormLayout(dialog.get());
    auto *user = new QLineEdit(userName, dialog.get());
    user->setObjectName(QStringLiteral("UserName"));
    auto *password = new QLineEdit(dialog.get());
    password->setObjectName(QStringLiteral("Password"));
    password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Database:"), new QLineEdit(databaseName, dialog.get()));
    form->itemAt(0, QFormLayout::FieldRole)->widget()->setEnabled(false);
    form->addRow(QStringLiteral("User Name:"), user);
    form->addRow(QStringLiteral("Password:"), password);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog.get(), &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog.get(), &QDialog::reject);
    if (userName.isEmpty())
        user->setFocus();
    else
        password->setFocus();
    return dialog;
}

std::optional<LoginAnswer> QtDialogs::login(const QString &databaseName, const QString &userName) {
    const std::unique_ptr<QDialog> dialog = makeLoginDialog(databaseName, userName);
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    return LoginAnswer{dialog->findChild<QLineEdit *>(QStringLiteral("UserName"))->text(),
                       dialog->findChild<QLineEdit *>(QStringLiteral("Password"))->text()};
}

int QtDialogs::execDialog(QDialog &dialog) {
    return dialog.exec();
}

} // namespace velmoor::workbench
