// The settings the highlighting scheme gives every script editor besides its
// colours: editor switches, key assignments, auto-correct entries and
// templates, with their stored form.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

class QsciScintilla;

namespace velmoor::workbench {

// The defaults are the editor's own, so that a settings file without them
// leaves the editors as they always were.
struct EditorOptions {
    int tabWidth = 8;
    bool indentWithTabs = true;
    bool autoIndent = false;
    bool lineNumbers = false;
    bool showWhitespace = false;
    bool braceMatching = false;
    bool caretLine = false;
    bool wordWrap = false;

    bool operator==(const EditorOptions &) const = default;
};

inline constexpr int kMinTabWidth = 1;
inline constexpr int kMaxTabWidth = 16;

// The key and alternate key of one editor command; 0 is none.
struct KeyPair {
    int key = 0;
    int alternateKey = 0;
};

// One auto-correct entry: the word as typed and what replaces it.
struct WordPair {
    QString typed;
    QString replacement;
    bool operator==(const WordPair &) const = default;
};

// One template: typed as its name, expanded into its text.
struct Template {
    QString name;
    QString text;
    bool operator==(const Template &) const = default;
};

struct EditorSettings {
    EditorOptions options;
    QHash<int, KeyPair> keys; // by editor command; empty = the editor's defaults
    QList<WordPair> autoCorrect;
    QList<Template> templates;
};

// Stored forms (JSON text). Reading answers the defaults for text that is
// missing or not understood, and skips entries that are not well formed.
QString optionsText(const EditorOptions &options);
EditorOptions readOptions(const QString &text);
QString autoCorrectText(const QList<WordPair> &pairs);
QList<WordPair> readAutoCorrect(const QString &text);
QString templatesText(const QList<Template> &templates);
QList<Template> readTemplates(const QString &text);

// A word as the editors split text into words: letters, digits, underscores.
bool isWord(const QString &text);

void applyOptions(QsciScintilla &editor, const EditorOptions &options);
// Commands missing from keys keep the keys they have.
void applyKeys(QsciScintilla &editor, const QHash<int, KeyPair> &keys);

} // namespace velmoor::workbench
