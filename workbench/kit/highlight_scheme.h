// The highlighting scheme that every script editor of the window uses: one
// SQL lexer shared by all editors, the editors' key assignments, and their
// storage in the editor kit's own settings group ("Scripter"), under the
// values "Highlighting - SQL" and "Key Assignments - SQL".
#pragma once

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

    // Gives the editor the scheme's lexer and key assignments.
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

private:
    void applyHighlighting(const QString &text);
    static void copyScheme(const QsciLexer &from, QsciLexer &to);
    void updateEditors();
    void applyKeys(QsciScintilla *editor) const;

    struct Keys {
        int key = 0;
        int alternateKey = 0;
    };

    SqlLexer *lexer_;
    QFont font_;
    bool fontSet_ = false;
    QHash<int, Keys> keys_; // by Scintilla command; empty = the editor's defaults
    QList<QPointer<QsciScintilla>> editors_;
};

} // namespace velmoor::workbench
