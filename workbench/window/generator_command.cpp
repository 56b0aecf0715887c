// The statement generator, opened from the SQL menu or a page's button: its
// statement replaces the active script, or is added below the caret line.

#include "app_builder.h"

#include "kit/dialogs.h"
#include "scripter/generator.h"

#include <Qsci/qsciscintilla.h>

#include <QComboBox>
#include <QListWidget>

namespace velmoor::workbench {

namespace {

// Adds the lines below the caret's line, in their order, each indented by
// as many blanks as the caret's column counted from 1. The caret stays
// where it was. One insertion, so that one undo takes the statement back.
void addAtCaret(QsciScintilla &editor, const QStringList &lines) {
    if (lines.isEmpty())
        return;
    int line = 0, index = 0;
    editor.getCursorPosition(&line, &index);
    const QString indent(index + 1, QLatin1Char(' '));
    QStringList indented;
    for (const QString &text : lines)
        indented << indent + text;
    const QString block = indented.join(QLatin1Char('\n'));
    const int below = line + 1; // zero-based: the line after the caret's
    if (below >= editor.lines())
        editor.append(QLatin1Char('\n') + block);
    else
        editor.insertAt(block + QLatin1Char('\n'), below, 0);
}

} // namespace

void TAppBuilder::SQLStatements() {
    TGenerator generator(this);
    generator.AppBuilder = this;
    for (int i = 0; i < TableBox->count(); ++i)
        generator.TablesBox->addItem(TableBox->itemText(i));
    const int result = dialogs().execDialog(generator);
    if (!CurScript)
        return;
    const QStringList lines = generator.resultLines();
    if (result == TGenerator::kOverwrite)
        CurScript->setText(lines.join(QLatin1Char('\n')));
    else if (result == TGenerator::kAdd)
        addAtCaret(*CurScript, lines);
}

} // namespace velmoor::workbench
