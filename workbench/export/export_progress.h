// The export's progress in the status bar: the hidden bar PB, painted into
// the last panel, and the event loop let run while the export walks.
#pragma once

#include <QElapsedTimer>

class QProgressBar;
class QWidget;

namespace velmoor::workbench {

// Steps PB once per line written. What the user sees and how soon Stop
// answers are those of repainting and running the event loop after every
// record, at a fraction of the cost: PB takes a new value and the event
// loop runs when the drawn bar grows by a pixel, and at least every 50 ms;
// the status bar is painted again at most 25 times a second, and at the
// last step.
class ExportProgress {
public:
    // bar's range is 0..steps; its drawn width is width pixels.
    ExportProgress(QProgressBar *bar, QWidget *statusBar, int steps, int width);
    void step();

private:
    QProgressBar *bar_;
    QWidget *statusBar_;
    qint64 value_ = 0;
    qint64 steps_;
    qint64 width_;
    qint64 drawn_ = 0; // pixels of the bar last drawn
    QElapsedTimer sinceEvents_;
    QElapsedTimer sincePaint_; // invalid until the first paint
};

} // namespace velmoor::workbench
