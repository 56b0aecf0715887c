// The script editors' options dialog ("Editor options"): five pages for the
// editor switches, the highlighting of each style, the key assignments, the
// auto-correct entries and the templates. It works on copies; the caller
// takes what it collects when the dialog ends with OK.
#pragma once

#include "editor_settings.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QSpinBox;
class QListWidget;
class QTableWidget;
class QTabWidget;
class QsciScintilla;

namespace velmoor::workbench {

class SqlLexer;

class EditorOptionsDialog : public QDialog {
    Q_OBJECT
public:
    // styles: the highlighting to start from, copied into the preview.
    EditorOptionsDialog(const EditorSettings &settings, const SqlLexer &styles,
                        QWidget *parent = nullptr);

    // The settings as the pages hold them, or nothing with the reason in
    // problem (a key given twice, a text that is no key, an entry that is
    // no word or given twice).
    std::optional<EditorSettings> collect(QString *problem = nullptr) const;
    // The highlighting as the page holds it.
    const SqlLexer &styles() const { return *styles_; }

    // OK: refused with a message while collect() finds a problem.
    void accept() override;

    QTabWidget *pages = nullptr;
    // Options page.
    QSpinBox *tabWidth = nullptr;
    QCheckBox *indentWithTabs = nullptr, *autoIndent = nullptr, *lineNumbers = nullptr,
              *showWhitespace = nullptr, *braceMatching = nullptr, *caretLine = nullptr,
              *wordWrap = nullptr;
    // Highlighting page.
    QListWidget *styleList = nullptr;
    QCheckBox *bold = nullptr, *italic = nullptr;
    QsciScintilla *preview = nullptr;
    // Key assignments page: command, key, alternate key (the command's
    // number in the first column's user data).
    QTableWidget *keys = nullptr;
    // Auto-correct page: typed word, replacement. Templates page: name, text.
    QTableWidget *autoCorrect = nullptr;
    QTableWidget *templates = nullptr;

    // Starts the colour chooser for the selected style's foreground or
    // background (the buttons of the highlighting page).
    void chooseForeground() { chooseColour(true); }
    void chooseBackground() { chooseColour(false); }

private:
    QWidget *optionsPage(const EditorOptions &options);
    QWidget *highlightingPage(const SqlLexer &styles);
    QWidget *keysPage(const QHash<int, KeyPair> &assigned);
    QWidget *pairsPage(QTableWidget *&table, const QString &first, const QString &second,
                       const QList<std::pair<QString, QString>> &rows);
    void showStyle();
    void chooseColour(bool foreground);
    int currentStyle() const;

    SqlLexer *styles_ = nullptr;
};

} // namespace velmoor::workbench
