// Working on an SQL page: keys reach their command once, the parameter grid
// follows the script while typing, the caret panel, the editor's context
// menu, and script files.
#include "user_input.h"
#include "workbench_fixture.h"

#include "kit/status_panels.h"
#include "kit/string_grid.h"
#include "window/app_builder.h"
#include "sql/page_names.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>

namespace velmoor::workbench::test {
namespace {

// Fixture for tests that drive a whole shown window; each test builds its window through
// shownWindow and keeps its files in the fixture's folder dir_.
class ScriptPagesTest : public WorkbenchTest {
protected:
    // Stores the script count as a setting before building the window, then shows and activates
    // it; with a count of 3 the first test finds 4 pages on PC. EXPECT_TRUE stands here because
    // gtest's ASSERT macros can only be used in functions returning void.
    std::unique_ptr<TAppBuilder> shownWindow(int scriptCount) {
        store(QStringLiteral("SQL Scripts count"), QString::number(scriptCount));
        auto w = makeWindow();
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
    static QStringList column(const StringGrid &grid, int column) {
        return grid.columnTexts(column);
    }
    // A path inside the fixture's folder dir_; the file need not exist yet.
    QString file(const QString &name) const { return dir_.filePath(name); }
};

// Counts the rows of table books through its own SQLite connection, named after the path. It gives
// -1 when the file cannot be opened or the query yields no row. The inner braces end db and the
// query before removeDatabase, because Qt expects no handle to a connection it removes to be
// alive.
int rowsOf(const QString &path) {
    const QString name = QStringLiteral("count-") + path;
    int rows = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(QStringLiteral("SELECT COUNT(*) FROM books"), db);
            if (q.next())
                rows = q.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

// Every control that passes its keys to the window's commands, on the page
// it sits on: one press is one command, whether the control then handles
// the key itself or leaves it to travel up to the window.
TEST_F(ScriptPagesTest, OneKeyPressRunsOneCommandFromEveryControl) {
    // The script runs against the Lib alias, and the F9 part reads Lib.db in the test folder to
    // see each run land there as one new row.
    useSqliteAlias(QStringLiteral("Lib"));
    const QString database = dir_.filePath(QStringLiteral("Lib.db"));
    auto w = shownWindow(3);
    // Three scripts give four pages: page 0, holding the table controls, and the script pages 1 to
    // 3.
    const int pages = w->PC->count();
    ASSERT_EQ(pages, 4);

    // Pairs of page index and control. Page 0's controls are window members; page 2's are found by
    // their name prefix through PageControl, and ASSERT stops the test at a prefix that finds
    // nothing.
    std::vector<std::pair<int, QWidget *>> controls;
    for (QWidget *c : std::initializer_list<QWidget *>{
             w->DBBox, w->TableBox, w->TableFilterEdit, w->TableFindEdit, w->TableFindCombo,
             w->TableMemoCombo, w->TableDisplayMemo, w->TableWordWarp, w->TableDBMemo,
             w->TableDBGrid})
        controls.emplace_back(0, c);
    namespace pn = pagenames;
    for (const char *prefix : {pn::kEditable, pn::kDebug, pn::kErrors, pn::kParamGrid, pn::kScript,
                               pn::kFilter, pn::kFindEdit, pn::kFindCombo, pn::kMemoCombo,
                               pn::kDisplayMemo, pn::kWordWarp, pn::kDBMemo, pn::kDBGrid}) {
        auto *c = w->PageControl<QWidget>(prefix, 2);
        ASSERT_TRUE(c) << prefix;
        controls.emplace_back(2, c);
    }
    // Page 2's result sheet tab is made visible so that the controls inside it can be shown and
    // take the focus in the loops below.
    auto *pages2 = w->PageControl<QTabWidget>(pn::kPages, 2);
    auto *result2 = w->PageControl<QWidget>(pn::kResultSheet, 2);
    pages2->setTabVisible(pages2->indexOf(result2), true);

    // Shows the control on its page, able to take the focus, and gives it the focus.
    auto focus = [&](int page, QWidget *c) {
        w->PC->setCurrentIndex(page);
        // On a script page, the inner tab holding the control must be current too: the result
        // sheet for the controls inside it, otherwise the first tab.
        if (page > 0)
            pages2->setCurrentWidget(result2->isAncestorOf(c) ? result2 : pages2->widget(0));
        c->setEnabled(true);
        c->show();
        c->setFocus();
        // Returning whether the focus landed lets each case stop at a failed setup instead of
        // sending the key to some other widget.
        return QApplication::focusWidget() == c;
    };

    // Alt+Left must move exactly one page back, wrapping around. From page 0 the expected index is
    // (0+4-1)%4 = 3, and from page 2 it is 1. A key run both by the control and by the window
    // would move two pages, from page 2 to page 0, and fail here.
    for (const auto &[page, control] : controls) {
        SCOPED_TRACE(control->objectName().toStdString() + " on page " + std::to_string(page));
        ASSERT_TRUE(focus(page, control));
        QTest::keyClick(control, Qt::Key_Left, Qt::AltModifier);
        EXPECT_EQ(w->PC->currentIndex(), (page + pages - 1) % pages) << "one page to the left";
    }

    // F9 on an SQL page runs the script once, from every control of the page.
    ASSERT_TRUE(focus(2, w->PageControl<QWidget>(pn::kScript, 2)));
    // Connected is asserted because the row counts below need a live connection.
    w->ConnectBtnClick();
    ASSERT_TRUE(w->Connected());
    // CurScript is the current page's editor, page 2's here; its single INSERT adds one row per
    // run.
    w->CurScript->setText(QStringLiteral("INSERT INTO books (title) VALUES ('Solaris')"));
    // expected starts from the rows already in the table and grows by one per control, so a
    // doubled command adds two rows and fails at that control.
    int expected = rowsOf(database);
    for (const auto &[page, control] : controls) {
        // Only page 2's controls are pressed, as the F9 rule belongs to the SQL pages.
        if (page == 0)
            continue;
        SCOPED_TRACE(control->objectName().toStdString());
        ASSERT_TRUE(focus(page, control));
        QTest::keyClick(control, Qt::Key_F9);
        EXPECT_EQ(rowsOf(database), ++expected);
    }
}

TEST_F(ScriptPagesTest, TheGridFollowsTheScriptWhileTypingAndKeepsTypedValues) {
    auto w = shownWindow(1);
    w->PC->setCurrentIndex(1);
    QsciScintilla *editor = w->CurScript;
    StringGrid *grid = w->CurParamGrid;
    // With empty text the grid shows the heading row alone, has no fixed row, and has a maximum
    // width of 1, which keeps it collapsed.
    editor->setText(QString());
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->maximumWidth(), 1) << "collapsed at the editor's edge";
    EXPECT_EQ(grid->fixedRows(), 0);

    editor->setFocus();
    // The trailing blank ends the name. The next keyClicks append at the caret, and without the
    // blank the marker would read idfrom.
    QTest::keyClicks(editor, QStringLiteral("select :id "));
    EXPECT_EQ(column(*grid, 0), (QStringList{QStringLiteral("Parameter"), QStringLiteral("id")}));
    EXPECT_EQ(column(*grid, 1), (QStringList{QStringLiteral("Value"), QString()}));
    EXPECT_EQ(grid->fixedRows(), 1);
    EXPECT_EQ(grid->maximumWidth(), QWIDGETSIZE_MAX);
    // Row 1 is the first marker, since row 0 is the heading.
    enterValue(*grid, 1, QStringLiteral("42"));

    // Edits elsewhere keep the value; a second use of the name shows the
    // first one's value; a new name starts empty.
    QTest::keyClicks(editor, QStringLiteral("from t where :ID = :name"));
    // ID finds the row id ignoring case and shows 42; name matches no earlier row and starts
    // empty.
    EXPECT_EQ(column(*grid, 0), (QStringList{QStringLiteral("Parameter"), QStringLiteral("id"),
                                             QStringLiteral("ID"), QStringLiteral("name")}));
    EXPECT_EQ(column(*grid, 1), (QStringList{QStringLiteral("Value"), QStringLiteral("42"),
                                             QStringLiteral("42"), QString()}));

    // Renaming a marker drops its row and value.
    enterValue(*grid, 3, QStringLiteral("Lem"));
    // Backspace takes the last e, so the marker reads nam. No old row matches nam, so the value
    // Lem entered for row 3 is not carried over.
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(column(*grid, 0).last(), QStringLiteral("nam"));
    EXPECT_EQ(column(*grid, 1).last(), QString());

    // Pasted text counts like typed text.
    editor->selectAll(true);
    QApplication::clipboard()->setText(QStringLiteral("update t set a = :a"));
    // The paste replaces the whole selected text, so only marker a remains.
    editor->paste();
    EXPECT_EQ(column(*grid, 0), (QStringList{QStringLiteral("Parameter"), QStringLiteral("a")}));

    // No marker left: collapsed again, the heading alone.
    editor->setText(QStringLiteral("select '12:30'"));
    // The colon inside the quoted literal counts as no marker, so only the heading remains and the
    // width drops back to 1.
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->maximumWidth(), 1);
    EXPECT_EQ(column(*grid, 0), QStringList{QStringLiteral("Parameter")});
}

// A value typed into the grid without Enter belongs to its page when the
// user switches pages from the cell, and is saved when the window closes.
TEST_F(ScriptPagesTest, AValueStillBeingTypedIsKeptByAPageSwitchAndByTheClose) {
    // Two scripts give pages 0 to 2. Alt+1 picks page 1, the click puts the focus in its editor,
    // and Ctrl+A selects all, so the typed text replaces it.
    auto w = shownWindow(2);
    pressKey(Qt::Key_1, Qt::AltModifier);
    ASSERT_EQ(w->PC->currentIndex(), 1);
    QTest::mouseClick(w->CurScript->viewport(), Qt::LeftButton);
    pressKey(Qt::Key_A, Qt::ControlModifier);
    typeKeys(QStringLiteral("select :who "));
    // grid is fetched while page 1 is current, so the checks after the page switch still read page
    // 1's grid.
    StringGrid *grid = w->CurParamGrid;
    // Two rows: the heading and who.
    ASSERT_EQ(grid->rowCount(), 2);

    typeIntoValueCell(*grid, 1, QStringLiteral("Lem"));
    pressKey(Qt::Key_2, Qt::AltModifier);
    EXPECT_EQ(w->PC->currentIndex(), 2) << "Alt+2 from the cell switches pages";
    // The cell still holds Lem after the switch, so the text typed without Enter was committed to
    // page 1's grid.
    EXPECT_EQ(grid->cell(1, 1), QStringLiteral("Lem"));

    pressKey(Qt::Key_1, Qt::AltModifier);
    typeIntoValueCell(*grid, 1, QStringLiteral("Tolkien"));
    closeWindow(*w);
    // The stored value column includes the heading and ends every row with CR LF: Value, then
    // Tolkien.
    EXPECT_EQ(stored(QStringLiteral("SQL1 - ParamValues")).toString(),
              QStringLiteral("Value\r\nTolkien\r\n"));
}

TEST_F(ScriptPagesTest, TheCaretPanelShowsColumnThenLineFromOne) {
    auto w = shownWindow(1);
    w->PC->setCurrentIndex(1);
    QsciScintilla *editor = w->CurScript;
    editor->setText(QString());
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Shift); // a key release at the very start
    // Column first, then line, both counted from 1, so an empty editor shows 1:1.
    EXPECT_EQ(w->SB->panelText(0), QStringLiteral("1:1"));
    QTest::keyClicks(editor, QStringLiteral("ab"));
    QTest::keyClick(editor, Qt::Key_Return);
    for (QChar letter : QStringLiteral("жук")) // not on a test keyboard: typed as text
        QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(letter), {});
    EXPECT_EQ(w->SB->panelText(0), QStringLiteral("4:2")) << "characters, not bytes";

    // A click reports where the caret was before the click moved it.
    editor->setCursorPosition(0, 1);
    // The pixel point of document position 0, moved 2 pixels down so that the click lands inside
    // the first line rather than on its top edge.
    const QPoint start(editor->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0, 0L),
                       editor->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0, 0L) + 2);
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, start);
    EXPECT_EQ(w->SB->panelText(0), QStringLiteral("2:1"));
    int line = -1, index = -1;
    editor->getCursorPosition(&line, &index);
    EXPECT_EQ(index, 0) << "the click did move the caret";
}

TEST_F(ScriptPagesTest, TheContextMenuOffersWhatCanBeDone) {
    auto w = shownWindow(1);
    w->PC->setCurrentIndex(1);
    QsciScintilla *editor = w->CurScript;
    editor->setText(QStringLiteral("select 1"));
    // Clipboard text and whether a selection exists, with the expected enabled state of Paste and
    // of Copy; Cut must follow Copy.
    struct Case {
        QString clipboard;
        bool select;
        bool paste, copy;
    } cases[] = {
        {QString(), false, false, false},
        {QStringLiteral("x"), false, true, false},
        {QString(), true, false, true},
        {QStringLiteral("x"), true, true, true},
    };
    for (const Case &c : cases) {
        QApplication::clipboard()->setText(c.clipboard);
        if (c.select)
            editor->setSelection(0, 0, 0, 6);
        else
            editor->setCursorPosition(0, 0);
        w->ScriptPopupMenuPopup();
        EXPECT_EQ(w->mnPaste->isEnabled(), c.paste) << c.clipboard.toStdString() << c.select;
        EXPECT_EQ(w->mnCopy->isEnabled(), c.copy);
        EXPECT_EQ(w->mnCut->isEnabled(), c.copy);
        EXPECT_TRUE(w->mnSelectall->isEnabled());
    }

    // Select all followed by Cut empties the editor and fills the clipboard. The two Pastes then
    // insert the text twice at the caret, since nothing is selected to replace.
    w->PopUpClick(w->mnSelectall);
    EXPECT_EQ(editor->selectedText(), QStringLiteral("select 1"));
    w->PopUpClick(w->mnCut);
    EXPECT_EQ(editor->text(), QString());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("select 1"));
    w->PopUpClick(w->mnPaste);
    w->PopUpClick(w->mnPaste);
    EXPECT_EQ(editor->text(), QStringLiteral("select 1select 1"));
}

TEST_F(ScriptPagesTest, ScriptFilesRoundTripAsUtf8AndMoveTheOtherDialogsFolder) {
    auto w = shownWindow(2);
    w->PC->setCurrentIndex(1);
    const QString script = QStringLiteral("select * from книги\nwhere автор = :автор\n");
    w->CurScript->setText(script);
    const QString saved = file(QStringLiteral("Сценарий.sql"));
    // answers_ hands the queued path to the next file dialog; an empty queue answers as a cancel.
    answers_->fileAnswers.push_back(saved);
    w->SaveBtnClick();
    // The save leaves its dialog on filter index 2 and moves both the last folder and the open
    // dialog's folder to the saved file's folder.
    EXPECT_EQ(w->SaveDialog.filterIndex, 2);
    EXPECT_EQ(w->LastDir, dir_.path());
    EXPECT_EQ(w->OpenDialog.initialDir, dir_.path());
    QFile written(saved);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), script.toUtf8()) << "UTF-8, no byte-order mark";

    // Page 2 opens the file that page 1 saved. The save dialog's folder is moved away first, so
    // the last check shows that the open moved it back.
    w->PC->setCurrentIndex(2);
    w->SaveDialog.initialDir = QStringLiteral("/elsewhere");
    answers_->fileAnswers.push_back(saved);
    w->OpenBtnClick();
    EXPECT_EQ(w->OpenDialog.filterIndex, 2);
    EXPECT_EQ(w->CurScript->text(), script);
    // Opening also rebuilds the grid, which lists the Cyrillic marker.
    EXPECT_EQ(column(*w->CurParamGrid, 0),
              (QStringList{QStringLiteral("Parameter"), QStringLiteral("автор")}));
    EXPECT_EQ(w->SaveDialog.initialDir, dir_.path());

    // A script of the Windows build, in its code page, opens with its letters.
    QFile old(file(QStringLiteral("old.sql")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("select '\xea\xed\xe8\xe3\xe0'"); // "книга" in CP1251
    old.close();
    // Written as raw bytes in that code page, the script must still open with its letters and
    // without any message.
    answers_->fileAnswers.push_back(old.fileName());
    w->OpenBtnClick();
    EXPECT_EQ(w->CurScript->text(), QStringLiteral("select 'книга'"));
    EXPECT_TRUE(answers_->messages.isEmpty())
        << answers_->messages.join(QLatin1Char('|')).toStdString();
}

TEST_F(ScriptPagesTest, AFileThatCannotBeReadOrWrittenChangesNothingAndSaysWhy) {
    auto w = shownWindow(1);
    w->PC->setCurrentIndex(1);
    // Every failure must leave these four values as they are set here, and unchanged checks all of
    // them after each attempt.
    w->CurScript->setText(QStringLiteral("select :keep"));
    w->LastDir = QStringLiteral("/before");
    w->OpenDialog.initialDir = QStringLiteral("/before-open");
    w->SaveDialog.initialDir = QStringLiteral("/before-save");
    auto unchanged = [&] {
        EXPECT_EQ(w->CurScript->text(), QStringLiteral("select :keep"));
        EXPECT_EQ(w->LastDir, QStringLiteral("/before"));
        EXPECT_EQ(w->OpenDialog.initialDir, QStringLiteral("/before-open"));
        EXPECT_EQ(w->SaveDialog.initialDir, QStringLiteral("/before-save"));
    };
    // Opening must fail both for a file that does not exist and for a folder.
    const QString missing = file(QStringLiteral("missing.sql"));
    for (const QString &path : {missing, dir_.path()}) {
        SCOPED_TRACE(path.toStdString());
        answers_->messages.clear();
        answers_->fileAnswers.push_back(path);
        // The window's own path: an error is shown by the window's handler.
        w->Guarded([&] { w->OpenBtnClick(); });
        // Exactly one message is expected, and it must name the path.
        ASSERT_EQ(answers_->messages.size(), 1);
        EXPECT_TRUE(answers_->messages[0].contains(path)) << answers_->messages[0].toStdString();
        unchanged();
    }
    // Saving must fail for a path in a folder that does not exist and for a folder itself.
    for (const QString &path : {dir_.filePath(QStringLiteral("no/such/folder.sql")), dir_.path()}) {
        SCOPED_TRACE(path.toStdString());
        answers_->messages.clear();
        answers_->fileAnswers.push_back(path);
        w->Guarded([&] { w->SaveBtnClick(); });
        ASSERT_EQ(answers_->messages.size(), 1);
        EXPECT_TRUE(answers_->messages[0].contains(path)) << answers_->messages[0].toStdString();
        unchanged();
    }
    // Cancelled dialogs change nothing either.
    w->OpenBtnClick();
    // The calls above used every queued path, so both dialogs get the empty answer that
    // ScriptedDialogs treats as cancel.
    w->SaveBtnClick();
    unchanged();
}

} // namespace
} // namespace velmoor::workbench::test
