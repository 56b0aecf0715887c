// What the highlighting scheme does while the user types in a script editor:
// auto-correct, when a word is completed, and templates, on their key.
#pragma once

#include "editor_settings.h"

#include <Qt>

namespace velmoor::workbench {

// The key that expands the word before the caret into its template.
inline constexpr int kTemplateKey = (Qt::CTRL | Qt::Key_J).toCombined();

// Called after the character ch was typed: when it ends a word that has an
// auto-correct entry (compared without regard to case), the word is
// replaced. True when it was.
bool autoCorrectTyped(QsciScintilla &editor, int ch, const QList<WordPair> &pairs);

// Replaces the word before the caret by the text of the template of that
// name (compared without regard to case); the caret goes to the end of the
// text. Lines after the first get the indentation of the caret's line.
// True when there was such a template.
bool expandTemplate(QsciScintilla &editor, const QList<Template> &templates);

} // namespace velmoor::workbench
