#include "user_input.h"

#include "kit/string_grid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace velmoor::workbench::test {

namespace {

QWidget *focused() {
    QWidget *focus = QApplication::focusWidget();
    EXPECT_TRUE(focus) << "nothing has the focus: is the window shown and active?";
    return focus;
}

} // namespace

bool showActive(QWidget &window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

void clickCell(QAbstractItemView &view, int column, int row) {
    QApplication::processEvents(); // pending layouts give the cells their places
    const QModelIndex index = view.model()->index(row, column);
    view.scrollTo(index);
    const QRect cell = view.visualRect(index);
    ASSERT_TRUE(view.isVisible() && cell.isValid() && view.viewport()->rect().intersects(cell))
        << "cell " << column << ", " << row << " is not on the screen";
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
}

void clickRow(QListWidget &list, int row) {
    clickCell(list, 0, row);
}

void clickTab(QTabWidget &tabs, int index) {
    QTabBar *bar = tabs.findChild<QTabBar *>();
    ASSERT_TRUE(bar && bar->isVisible() && bar->isTabVisible(index)) << "tab " << index;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

void chooseMenuItem(QMenuBar &bar, QMenu &menu, QAction &item) {
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.actionGeometry(menu.menuAction()).center());
    ASSERT_TRUE(menu.isVisible()) << "the menu did not open";
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(&item).center());
}

void typeKeys(const QString &text) {
    if (QWidget *focus = focused())
        QTest::keyClicks(focus, text);
}

void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    if (QWidget *focus = focused())
        QTest::keyClick(focus, key, modifiers);
}

void typeIntoValueCell(StringGrid &grid, int row, const QString &text) {
    // The row's name first: a click on the value cell while it is current
    // opens its editor only after the double-click time, and the user who
    // clicks elsewhere and back gets it at once.
    clickCell(grid, 0, row);
    clickCell(grid, 1, row);
    ASSERT_TRUE(qobject_cast<QLineEdit *>(QApplication::focusWidget()))
        << "the click opened no cell editor";
    // The editor opens with its text selected: typing replaces it.
    if (text.isEmpty())
        pressKey(Qt::Key_Delete);
    typeKeys(text);
    ASSERT_TRUE(qobject_cast<QLineEdit *>(QApplication::focusWidget()))
        << "no cell editor took the keys";
}

void enterValue(StringGrid &grid, int row, const QString &text) {
    typeIntoValueCell(grid, row, text);
    pressKey(Qt::Key_Return);
    // The view closes the editor on Enter by a queued call, which runs
    // before the user's next key.
    QApplication::processEvents();
}

} // namespace velmoor::workbench::test
