// Alt with a letter or a digit is a command of the window, never typed text.
#include "user_input.h"
#include "workbench_fixture.h"

#include "window/app_builder.h"

#include <velmoor/dataaccess/error.h>
#include <velmoor/dataaccess/query.h>

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

namespace velmoor::workbench::test {
namespace {

using KeyCommandsTest = WorkbenchTest;

// The editor's text is compared after each Alt key to show that the key was taken as a command and
// typed nothing.
TEST_F(KeyCommandsTest, AltKeysRunCommandsAndTypeNothing) {
    useSqliteAlias(QStringLiteral("Lib"));
    store(QStringLiteral("SQL Scripts count"), QStringLiteral("2"));
    auto w = makeWindow();
    w->show();
    // Page 0 is the table page, so index 1 is the first SQL page.
    w->PC->setCurrentIndex(1);
    auto *editor = w->PageControl<QsciScintilla>("SQLScript", 1);
    ASSERT_TRUE(editor);

    QTest::keyClick(editor, Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(w->Connected()) << "Alt+C connects";
    EXPECT_EQ(editor->text(), QStringLiteral("!"));

    QTest::keyClick(editor, Qt::Key_2, Qt::AltModifier);
    EXPECT_EQ(w->PC->currentIndex(), 2);
    // CurScript follows the shown page, while page 1's editor keeps its text.
    EXPECT_EQ(w->CurScript->objectName(), QStringLiteral("SQLScript2"));
    EXPECT_EQ(editor->text(), QStringLiteral("!"));

    // Keys go to the control that has the focus.
    QTest::keyClick(w->CurScript, Qt::Key_Right, Qt::AltModifier);
    // Two scripts give three pages, 0 to 2, so Alt+Right from page 2 goes round to page 0.
    EXPECT_EQ(w->PC->currentIndex(), 0) << "Alt+Right wraps from the last page";

    w->TableFindEdit->setFocus();
    QTest::keyClick(w->TableFindEdit, Qt::Key_9, Qt::AltModifier);
    EXPECT_EQ(w->PC->currentIndex(), 0) << "no page 9";
    // The find edit had the focus, yet Alt+9 inserted no character into it.
    EXPECT_TRUE(w->TableFindEdit->text().isEmpty());

    QTest::keyClick(editor, Qt::Key_X);
    // "x" lands in front of "!", which shows the cursor sits at the start of the text.
    EXPECT_EQ(editor->text(), QStringLiteral("x!")) << "plain letters are still typed";

    // Under a Russian layout the E key types "у": Alt on it is still Alt+E,
    // and nothing is typed.
    w->PC->setCurrentIndex(1);
    // A valid query is set so that the run can be seen afterwards as CurQuery being active.
    editor->setText(QStringLiteral("select 1 as one"));
    QKeyEvent press(QEvent::KeyPress, 0x0423, Qt::AltModifier, QStringLiteral("\u0443"));
    // sendEvent hands the raw press straight to the editor. The key code and text therefore reach
    // it unchanged.
    QApplication::sendEvent(editor, &press);
    EXPECT_EQ(editor->text(), QStringLiteral("select 1 as one"));
    EXPECT_TRUE(w->CurQuery->active()) << "Alt+E ran the script";
}

TEST_F(KeyCommandsTest, OnlyTheMainKeyboardsDigitsSwitchPages) {
    // Three scripts give pages 0 to 3.
    store(QStringLiteral("SQL Scripts count"), QStringLiteral("3"));
    auto w = makeWindow();
    // ASSERT because the following presses need the window shown and active.
    ASSERT_TRUE(showActive(*w));
    pressKey(Qt::Key_1, Qt::AltModifier);
    ASSERT_EQ(w->PC->currentIndex(), 1);
    for (const Qt::Key digit : {Qt::Key_0, Qt::Key_2, Qt::Key_3}) {
        // With KeypadModifier added, none of these digits moves the page, not even 0 or an
        // existing page 2 or 3.
        pressKey(digit, Qt::AltModifier | Qt::KeypadModifier);
        // Qt's digit keys are consecutive, so subtracting Key_0 gives the digit for the message.
        EXPECT_EQ(w->PC->currentIndex(), 1) << "keypad " << digit - Qt::Key_0;
    }
    pressKey(Qt::Key_3, Qt::AltModifier);
    EXPECT_EQ(w->PC->currentIndex(), 3);
}

TEST_F(KeyCommandsTest, AnUnhandledErrorIsShownAndTheWindowGoesOn) {
    auto w = makeWindow();
    // Guarded catches both the library's own error type and a standard exception. Each message
    // reaches answers_->messages in order, and the window is still usable after the first.
    w->Guarded([] { throw da::Error(QStringLiteral("Table is busy")); });
    w->Guarded([] { throw std::runtime_error("disk full"); });
    EXPECT_EQ(answers_->messages,
              (QStringList{QStringLiteral("Table is busy"), QStringLiteral("disk full")}));
}

} // namespace
} // namespace velmoor::workbench::test
