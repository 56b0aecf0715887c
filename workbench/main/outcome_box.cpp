#include "outcome_box.h"

#include <QSplitter>
#include <QTextEdit>

namespace velmoor::workbench {

void setOutcomeHeight(QTextEdit *box, int height) {
    box->setProperty("outcomeHeight", height);
    auto *splitter = qobject_cast<QSplitter *>(box->parentWidget());
    const int index = splitter ? splitter->indexOf(box) : -1;
    if (index < 0 || splitter->count() != 2)
        return;
    QList<int> sizes = splitter->sizes();
    int total = 0;
    for (int size : sizes)
        total += size;
    // Not laid out yet: the editor takes the rest once the page is shown.
    if (total <= height)
        total = height + 1000;
    sizes[index] = height;
    sizes[1 - index] = total - height;
    splitter->setSizes(sizes);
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
