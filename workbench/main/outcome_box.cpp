#include "outcome_box.h"

#include "kit/splitter_share.h"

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
    for (const QString &line : lines)
        box->append(line);
}

} // namespace velmoor::workbench
