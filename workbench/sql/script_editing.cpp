// Aids around the script editor: the caret position in the status bar and
// the editor's context menu.

#include "window/app_builder.h"

#include "kit/editor_selection.h"
#include "kit/status_panels.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>

namespace velmoor::workbench {

namespace {

constexpr int kCaretPanel = 0;

// Column and line of the caret, both from 1. The column counts characters,
// not the bytes the editor stores them in, so a Cyrillic line reads right.
QString caretText(QsciScintilla &editor) {
    const long position = editor.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    const long line = editor.SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, position);
    const long lineStart = editor.SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line);
    const long column =
        editor.SendScintilla(QsciScintilla::SCI_COUNTCHARACTERS, lineStart, position);
    return QString::number(column + 1) + QLatin1Char(':') + QString::number(line + 1);
}

} // namespace

void TAppBuilder::ScriptKeyUp(QObject *sender) {
    if (auto *editor = qobject_cast<QsciScintilla *>(sender))
        SB->setPanelText(kCaretPanel, caretText(*editor));
}

// Runs as the button goes down, before the editor moves the caret for the
// click: the panel shows where the caret was until the next key release.
void TAppBuilder::ScriptMouseUp(QObject *sender) {
    ScriptKeyUp(sender);
}

void TAppBuilder::ScriptPopupMenuPopup() {
    mnPaste->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
    const bool selection = CurScript && hasSelection(*CurScript);
    mnCopy->setEnabled(selection);
    mnCut->setEnabled(selection);
    mnSelectall->setEnabled(true);
}

void TAppBuilder::PopUpClick(QObject *sender) {
    if (!CurScript)
        return;
    if (sender == mnSelectall) {
        CurScript->selectAll(true);
    } else if (sender == mnPaste) {
        CurScript->paste();
        CurScript->viewport()->update();
    } else if (sender == mnCopy) {
        CurScript->copy();
    } else if (sender == mnCut) {
        CurScript->cut();
    }
}

} // namespace velmoor::workbench
