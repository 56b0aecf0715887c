#include "editor_selection.h"

#include <Qsci/qsciscintilla.h>

namespace velmoor::workbench {

bool hasSelection(const QsciScintilla &editor) {
    return editor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEMPTY) == 0;
}

QString selectionText(const QsciScintilla &editor) {
    if (!hasSelection(editor))
        return {};
    const long from = editor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long to = editor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
    return editor.text(int(from), int(to));
}

} // namespace velmoor::workbench
