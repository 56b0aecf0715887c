// The dialogs of the workbench answered by the test instead of the user.
#pragma once

#include "kit/dialogs.h"

#include <QDialog>
#include <QStringList>

#include <deque>
#include <functional>

namespace velmoor::workbench::test {

class ScriptedDialogs final : public Dialogs {
public:
    QStringList messages;
    QStringList questions;
    bool confirmAnswer = false;
    std::deque<std::optional<QString>> fileAnswers; // empty: cancel
    std::optional<QFont> fontAnswer;
    std::optional<QString> inputAnswer; // nothing: cancel
    std::optional<LoginAnswer> loginAnswer;
    int loginRequests = 0;
    // Runs while a dialog of the workbench is shown modally; answers its result.
    std::function<int(QDialog &)> onDialog = [](QDialog &) { return 0; };
    QStringList dialogTitles;
    // Each file dialog shown: "open:" or "save:" and the filter it started on.
    QStringList fileRequests;

    void message(QWidget *, const QString &text) override { messages << text; }
    bool confirm(QWidget *, const QString &text) override {
        questions << text;
        return confirmAnswer;
    }
    std::optional<QString> openFile(QWidget *, const FileDialogSetup &setup) override {
        fileRequests << QStringLiteral("open:%1").arg(setup.filterIndex);
        return nextFile();
    }
    std::optional<QString> saveFile(QWidget *, const FileDialogSetup &setup) override {
        fileRequests << QStringLiteral("save:%1").arg(setup.filterIndex);
        return nextFile();
    }
    std::optional<QFont> chooseFont(QWidget *, const QFont &) override { return fontAnswer; }
    QString inputText(QWidget *, const QString &, const QString &,
                      const QString &defaultText) override {
        return inputAnswer.value_or(defaultText);
    }
    std::optional<LoginAnswer> login(const QString &, const QString &) override {
        ++loginRequests;
        return loginAnswer;
    }
    int execDialog(QDialog &dialog) override {
        dialogTitles << dialog.windowTitle();
        return onDialog(dialog);
    }

private:
    std::optional<QString> nextFile() {
        std::optional<QString> answer;
        if (!fileAnswers.empty()) {
            answer.swap(fileAnswers.front());
            fileAnswers.pop_front();
        }
        return answer;
    }
};

} // namespace velmoor::workbench::test
