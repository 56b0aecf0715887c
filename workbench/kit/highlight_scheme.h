// The highlighting scheme that every script editor of the window uses: one
// SQL lexer shared by all editors, the editors' key assignments, editor
// switches, auto-correct entries and templates, the options dialog that
// changes them, and their storage in the editor kit's own settings group
// ("Scripter"), under the values "Highlighting - SQL", "Key Assignments -
// SQL", "Editor Options - SQL", "Auto-Correct - SQL" and "Templates - SQL".
#pragma once

#include "editor_settings.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class QsciLexer;
class QsciScintilla;

namespace velmoor::workbench {

class SqlLexer;

class HighlightScheme : public QObject {
    Q_OBJECT
public:
    explicit HighlightScheme(QObject *parent = nullptr);

    // The scheme itself; each editor shows a copy of it.
    SqlLexer *lexer() const { return lexer_; }
    QString schemeName() const { return QStringLiteral("SQL"); }

    // Gives the editor the scheme's lexer, key assignments and switches;
    // from then on it auto-corrects and expands templates.
    void attach(QsciScintilla *editor);
    // Face and size of every style; colours and weights stay.
    void setFont(const QFont &font);
    QFont font() const { return font_; }

    void LoadFromRegistry();
    // False when the settings file could not be written.
    bool SaveToRegistry() const;

    // The texts stored in the kit's group, exposed for checking.
    QString highlightingText() const;
    QByteArray keyAssignments() const;
    // Everything but the highlighting, as the editors get it.
    const EditorSettings &editorSettings() const { return settings_; }

    // Shows the editor options dialog modally (through the workbench's
    // dialog interface). On OK the new settings go to every editor of the
    // scheme and are stored, and the answer is true; on Cancel nothing
    // changes.
    bool showOptionsDialog(QWidget *parent);

    // Colours, weights and fonts of every style of from, copied into to.
    static void copyStyles(const QsciLexer &from, QsciLexer &to);

protected:
    // The template key of the attached editors.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyHighlighting(const QString &text);
    void updateEditors();
    // The switches and keys of settings_ to every living editor.
    void applySettings();

    SqlLexer *lexer_;
    QFont font_;
    bool fontSet_ = false;
    EditorSettings settings_;
    QList<QPointer<QsciScintilla>> editors_;
};

} // namespace velmoor::workbench
