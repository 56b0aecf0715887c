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

// Adds the lines below the caret's line, each indented to the caret's
// column. The caret's line is read again before each line goes in; the
// editor keeps the caret where it was when text is inserted after it, so
// each line lands right below the caret line, above the one added before:
// the lines come out in reverse order.
void addAtCaret(QsciScintilla &editor, const QStringList &lines) {
    int line = 0, index = 0;
    editor.getCursorPosition(&line, &index);
    const QString indent(index + 1, QLatin1Char(' '));
    for (const QString &text : lines) {
        editor.getCursorPosition(&line, &index);
        const int at = line + 1; // zero-based: below the caret's line
        if (at >= editor.lines()) {
            editor.append(QLatin1Char('\n') + indent + text);
        } else {
            editor.insertAt(indent + text + QLatin1Char('\n'), at, 0);
        }
    }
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
