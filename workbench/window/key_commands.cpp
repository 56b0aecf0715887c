// The window-wide keyboard commands. Every focusable control of the window
// passes its key presses here before it handles them itself.

#include "app_builder.h"

#include <velmoor/dataaccess/data_set.h>
#include <velmoor/dataaccess/data_source.h>

#include <Qsci/qsciscintilla.h>

#include <QSignalBlocker>
#include <QTabWidget>

namespace velmoor::workbench {

namespace {

// Makes page index the active page of pc without its change signal; the
// caller runs the page switch itself.
void showPage(QTabWidget *pc, int index) {
    const QSignalBlocker quiet(pc);
    pc->setCurrentIndex(index);
}

} // namespace

void TAppBuilder::EvntKeyDown(QObject *, int Key, Qt::KeyboardModifiers Shift) {
    const Qt::KeyboardModifiers held =
        Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool alt = held == Qt::AltModifier;
    const bool ctrl = held == Qt::ControlModifier;
    // The keypad's digits are not the main keyboard's: Alt with them is no
    // page command.
    const bool keypad = Shift & Qt::KeypadModifier;
    const bool sqlPage = PC->currentIndex() > 0;
    const bool shownOpen = DS->dataSet() && DS->dataSet()->active();
    auto selectAll = [this] {
        if (CurScript)
            CurScript->selectAll(true);
    };

    if (Key == Qt::Key_F5) {
        if (shownOpen)
            RefreshData();
    } else if (Key == Qt::Key_F9) {
        if (Connected() && sqlPage)
            ExecuteSQL();
    } else if (alt && !keypad && Key >= Qt::Key_0 && Key <= Qt::Key_9) {
        const int index = Key - Qt::Key_0;
        if (index < PC->count()) {
            try {
                showPage(PC, index);
                PCChange();
            } catch (...) {
                // A page that cannot be shown is simply not shown.
            }
        }
    } else if (alt && Key == Qt::Key_Q) {
        if (sqlPage && CurPages && CurScriptSheet)
            CurPages->setCurrentWidget(CurScriptSheet);
    } else if (alt && Key == Qt::Key_W) {
        if (sqlPage && CurPages && CurResultSheet &&
            CurPages->isTabVisible(CurPages->indexOf(CurResultSheet)))
            CurPages->setCurrentWidget(CurResultSheet);
    } else if (alt && Key == Qt::Key_E) {
        if (Connected() && sqlPage)
            ExecuteSQL();
    } else if (alt && Key == Qt::Key_D) {
        if (shownOpen)
            SaveDataBtnClick();
    } else if (alt && Key == Qt::Key_R) {
        if (shownOpen)
            RefreshData();
    } else if (alt && Key == Qt::Key_C) {
        ConnectBtnClick();
    } else if (alt && Key == Qt::Key_L) {
        if (!sqlPage)
            OpenLocTable();
    } else if (alt && Key == Qt::Key_O) {
        if (sqlPage)
            OpenBtnClick();
    } else if (alt && Key == Qt::Key_S) {
        if (sqlPage)
            SaveBtnClick();
    } else if (alt && Key == Qt::Key_A) {
        if (sqlPage)
            selectAll();
    } else if (alt && (Key == Qt::Key_Left || Key == Qt::Key_Right)) {
        const int count = PC->count();
        const int step = Key == Qt::Key_Left ? count - 1 : 1;
        showPage(PC, (PC->currentIndex() + step) % count);
        PCChange();
    } else if (ctrl && Key == Qt::Key_A) {
        if (sqlPage)
            selectAll();
    }
}

} // namespace velmoor::workbench
