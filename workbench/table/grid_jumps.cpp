#include "grid_jumps.h"

#include "window/app_builder.h"

#include <velmoor/dataaccess/data_set.h>
#include <velmoor/dataaccess/data_set_model.h>
#include <velmoor/dataaccess/long_call.h>

#include <QKeyEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>

#include <memory>

namespace velmoor::workbench {

namespace {

struct JumpState {
    int shown = 0;          // the scroll position whose rows were read
    bool goingBack = false; // the grid returns there after a stop
};

// Keys that move the current row of a grid, possibly far.
bool movesRow(int key) {
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    default:
        return false;
    }
}

// Hands the grid its row-moving keys from inside a long call of the
// window. Delivered from here, the key passes no application-wide filter
// again, so the call's own input gate does not take it for the user's
// next key.
class KeyMoves : public QObject {
public:
    KeyMoves(QTableView *grid, TAppBuilder *window) : QObject(grid), grid_(grid), owner_(window) {
        grid->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched != grid_ || event->type() != QEvent::KeyPress || !owner_ ||
            da::LongCall::current() || !movesRow(static_cast<QKeyEvent *>(event)->key()))
            return false;
        const int row = grid_->currentIndex().row();
        QScrollBar *bar = grid_->verticalScrollBar();
        const int shown = bar->value();
        bool stopped = false;
        owner_->RunLong([&] {
            static_cast<QObject *>(grid_)->event(event);
            stopped = da::LongCall::current()->cancelled();
        });
        // The model took the current row back to the cursor's record; the
        // rows shown around it before the key are in memory.
        if (stopped && grid_->currentIndex().row() == row)
            bar->setValue(shown);
        // Taken: a key the grid left unaccepted still goes on to its parent.
        return true;
    }

private:
    QTableView *grid_;
    QPointer<TAppBuilder> owner_;
};

} // namespace

void watchGridJumps(QTableView *grid, TAppBuilder *window) {
    new KeyMoves(grid, window);
    QScrollBar *bar = grid->verticalScrollBar();
    // A dragged thumb moves the rows once it is let go: followed live, the
    // first far position would start the long call with the button still
    // down, and the call keeps the release from the bar.
    bar->setTracking(false);
    auto state = std::make_shared<JumpState>();
    state->shown = bar->value();
    QPointer<TAppBuilder> owner(window);
    // Connected after the view's own handler: the view has moved to the
    // new rows (and asked for a paint) when this runs.
    QObject::connect(bar, &QScrollBar::valueChanged, grid, [grid, bar, owner, state](int value) {
        const auto *model = qobject_cast<const da::DataSetModel *>(grid->model());
        da::DataSet *ds = model ? model->dataSet() : nullptr;
        // Inside a long call the rows are not read now anyway.
        if (state->goingBack || !owner || !ds || !ds->active() || da::LongCall::current()) {
            state->shown = value;
            return;
        }
        const int top = std::max(0, grid->rowAt(0));
        int bottom = grid->rowAt(grid->viewport()->height() - 1);
        if (bottom < 0)
            bottom = model->rowCount() - 1;
        bool stopped = false;
        try {
            owner->RunLong([&] {
                ds->textAt(top, 0);
                if (bottom > top)
                    ds->textAt(bottom, 0);
                stopped = da::LongCall::current()->cancelled();
            });
        } catch (const std::exception &) {
            stopped = true; // the view reports a failed read itself
        }
        if (!stopped) {
            state->shown = value;
            return;
        }
        state->goingBack = true;
        bar->setValue(state->shown);
        state->goingBack = false;
    });
}

} // namespace velmoor::workbench
