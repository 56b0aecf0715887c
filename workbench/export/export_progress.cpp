#include "export_progress.h"

#include "window/app_builder.h"

#include <QCoreApplication>
#include <QPainter>
#include <QProgressBar>
#include <QStyle>
#include <QStyleOptionProgressBar>

#include <algorithm>

namespace velmoor::workbench {

namespace {

// The panel that shows the export's progress.
constexpr int kProgressPanel = 5;
// The longest the event loop waits during an export, so Stop answers.
constexpr qint64 kEventsEveryMs = 50;
// Records between two looks at the clock (reading it costs more than a
// record's bookkeeping).
constexpr qint64 kClockEvery = 32;
// The shortest time between two paints of the status bar: painting it for
// every pixel the bar grows would cost more than writing the records of a
// fast export, and no eye tells 25 paints a second from more.
constexpr qint64 kPaintEveryMs = 40;

} // namespace

void TAppBuilder::SBDrawPanel(QPainter &painter, int panel, const QRect &rect) {
    if (panel != kProgressPanel)
        return;
    if (BusyShown()) {
        DrawBusyBar(painter, rect);
        return;
    }
    // PB itself stays hidden; the panel shows the bar its values make,
    // drawn by the style as PB would draw itself. Laying out or rendering
    // the widget here would post it events that paint the panel again, and
    // an idle window would repaint itself for ever.
    QStyleOptionProgressBar option;
    option.initFrom(PB);
    option.rect = rect;
    option.state |= QStyle::State_Horizontal;
    option.minimum = PB->minimum();
    option.maximum = PB->maximum();
    option.progress = PB->value();
    option.textVisible = false;
    PB->style()->drawControl(QStyle::CE_ProgressBar, &option, &painter, PB);
}

ExportProgress::ExportProgress(QProgressBar *bar, QWidget *statusBar, int steps, int width)
    : bar_(bar), statusBar_(statusBar), steps_(std::max(1, steps)), width_(std::max(1, width)) {
    bar_->setValue(0);
    bar_->setMaximum(int(steps_));
    sinceEvents_.start();
}

void ExportProgress::step() {
    ++value_;
    const qint64 pixels = std::min(value_, steps_) * width_ / steps_;
    const bool grown = pixels != drawn_;
    if (grown) {
        drawn_ = pixels;
        bar_->setValue(int(std::min(value_, steps_)));
        if (!sincePaint_.isValid() || sincePaint_.hasExpired(kPaintEveryMs) || value_ >= steps_) {
            statusBar_->update();
            sincePaint_.start();
        }
    }
    if (grown || (value_ % kClockEvery == 0 && sinceEvents_.hasExpired(kEventsEveryMs))) {
        QCoreApplication::processEvents();
        sinceEvents_.restart();
    }
}

} // namespace velmoor::workbench
