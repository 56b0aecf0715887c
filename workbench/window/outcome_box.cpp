#include "outcome_box.h"

#include "kit/splitter_share.h"

#include <QTextCursor>
#include <QTextEdit>

namespace velmoor::workbench {

void setOutcomeHeight(QTextEdit *box, int height) {
    box->setProperty("outcomeHeight", height);
    setSplitterShare(box, height);
}

int outcomeHeight(const QTextEdit *box) {
    // What was asked for, also before the page was laid out.
    return box->property("outcomeHeight").toInt();
}

void showOutcome(QTextEdit *box, int height, const QColor &colour, const QStringList &lines) {
    box->clear();
    setOutcomeHeight(box, height);
    box->setTextColor(colour);
    // Inserted as plain text: append() would take a database message that
    // looks like markup ("no such column: <b>x</b>") for rich text.
    QTextCharFormat format = box->currentCharFormat();
    format.setForeground(colour);
    QTextCursor cursor(box->document());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            cursor.insertBlock();
        cursor.insertText(lines[i], format);
    }
}

} // namespace velmoor::workbench
