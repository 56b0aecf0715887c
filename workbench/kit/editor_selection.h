// The editor's selection as it is now. QsciScintilla's own "has selected
// text" flag follows a notification that typing over a selection does not
// send: after the user overtypes a selection it still says there is one,
// and its selected text is then empty.
#pragma once

#include <QString>

class QsciScintilla;

namespace velmoor::workbench {

// Whether the editor holds a non-empty selection at this moment.
bool hasSelection(const QsciScintilla &editor);
// The selected text, or an empty string when nothing is selected.
QString selectionText(const QsciScintilla &editor);

} // namespace velmoor::workbench
