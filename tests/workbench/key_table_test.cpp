// The window's keyboard commands as a table: the key, its modifiers, the
// page and the state the window is in, and the one command that follows.
#include "workbench_fixture.h"

#include "kit/status_panels.h"
#include "window/app_builder.h"

#include <velmoor/dataaccess/query.h>
#include <velmoor/dataaccess/table.h>

#include <Qsci/qsciscintilla.h>

#include <QComboBox>
#include <QTabWidget>

namespace velmoor::workbench::test {
namespace {

// The flags are single bits so a case can combine them with |. prepare reads them to build the
// window's starting state.
enum State : unsigned {
    kConnected = 1, // the alias is connected
    kOpen = 2,      // the shown data set is open (a table, or a script's result)
    kScriptTab = 4, // on an SQL page with a result, its script tab in front
    kFailed = 8,    // the page's last run failed: its result tab is hidden
};

// command is the comma-joined list that press builds, in press's order. For example "page 2" or
// "save:4".
struct KeyCase {
    int key;
    Qt::KeyboardModifiers modifiers;
    int page;
    unsigned state;
    const char *command; // what the window did; "" for nothing
};

// Each case builds a fresh window, so nothing one key did carries into the next case.
class KeyTableTest : public WorkbenchTest {
protected:
    void SetUp() override {
        WorkbenchTest::SetUp();
        useSqliteAlias(QStringLiteral("Lib"));
        // Two scripts give pages 0, 1 and 2, so page 2 is the last page.
        store(QStringLiteral("SQL Scripts count"), QStringLiteral("2"));
    }

    // A window on page, in state.
    std::unique_ptr<TAppBuilder> prepare(int page, unsigned state) {
        auto w = makeWindow();
        // An open data set or a failed run needs a connection too, so any of the three flags
        // connects.
        if (state & (kConnected | kOpen | kFailed))
            w->ConnectBtnClick();
        w->PC->setCurrentIndex(page);
        if (page == 0 && (state & kOpen)) {
            w->TableBox->setCurrentIndex(w->TableBox->findText(QStringLiteral("books")));
            w->TableBoxChange();
        } else if (page > 0 && (state & (kOpen | kFailed))) {
            w->CurScript->setText(state & kFailed ? QStringLiteral("SELECT * FROM nowhere")
                                                  : QStringLiteral("SELECT title FROM books"));
            w->ExecuteSQL();
            if (state & kScriptTab)
                w->CurPages->setCurrentWidget(w->CurScriptSheet);
        }
        // A connection made only to open or to fail is dropped again when kConnected was not asked
        // for. The opened set stays as it was.
        if (!(state & kConnected) && w->Connected())
            w->ConnectBtnClick();
        return w;
    }

    // What one key did, read from the window and the dialogs asked.
    QString press(TAppBuilder &w, int key, Qt::KeyboardModifiers modifiers) {
        // The page, the connection and the shown tab are taken before the key, so press can report
        // what changed.
        const int page = w.PC->currentIndex();
        const bool connected = w.Connected();
        QWidget *tab = w.CurPages ? w.CurPages->currentWidget() : nullptr;
        // A script that says whether it was run, and an empty panel that
        // says whether anything was timed.
        const QString marker = QStringLiteral("SELECT 'ran' AS marker");
        if (page > 0) {
            // The marker replaces the script. If CurQuery's SQL contains it afterwards, the key
            // ran the script.
            w.CurScript->setText(marker);
            w.CurScript->setCursorPosition(0, 0);
        }
        // Panel 3 is emptied so that text there afterwards means something was timed; press
        // reports that as "refresh" unless the script ran.
        w.SB->setPanelText(3, QString());
        // Cleared so that only this key's file requests, such as "save:4" or "open:2", are
        // appended.
        answers_->fileRequests.clear();

        // EvntKeyDown is called directly with the window as sender, so the command is chosen
        // without focus or event delivery.
        w.EvntKeyDown(&w, key, modifiers);

        QStringList did;
        // Entries are appended in a fixed order: page, connection, execute or refresh, file
        // requests, tab, select all. Rows that expect several commands must list them in this
        // order.
        if (w.PC->currentIndex() != page)
            did << QStringLiteral("page %1").arg(w.PC->currentIndex());
        if (w.Connected() != connected)
            did << (w.Connected() ? QStringLiteral("connect") : QStringLiteral("disconnect"));
        const bool ran = page > 0 && w.CurQuery && w.CurQuery->sqlText().contains(marker);
        if (ran)
            did << QStringLiteral("execute");
        else if (!w.SB->panelText(3).isEmpty())
            did << QStringLiteral("refresh");
        did += answers_->fileRequests;
        // A tab change is reported only when the page stayed the same and the script did not run.
        if (w.PC->currentIndex() == page && page > 0 && !ran && w.CurPages->currentWidget() != tab)
            did << (w.CurPages->currentWidget() == w.CurScriptSheet ? QStringLiteral("script tab")
                                                                    : QStringLiteral("result tab"));
        // "select all" means the whole script text ends up selected. An empty selection is not
        // counted.
        if (w.PC->currentIndex() == page && page > 0 && w.CurScript->hasSelectedText() &&
            w.CurScript->selectedText() == w.CurScript->text())
            did << QStringLiteral("select all");
        // An empty list joins to "", which matches the rows where the key should do nothing.
        return did.join(QLatin1Char(','));
    }
};

TEST_F(KeyTableTest, EachKeyRunsItsCommandInItsState) {
    const Qt::KeyboardModifiers none = Qt::NoModifier, alt = Qt::AltModifier,
                                ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    // Trace one row: {Key_F5, none, 0, kConnected | kOpen} connects and opens books. F5 then fills
    // panel 3 and nothing else changes, so press returns "refresh". Without kOpen no table is open
    // and it returns "".
    const KeyCase cases[] = {
        {Qt::Key_F5, none, 0, kConnected | kOpen, "refresh"},
        {Qt::Key_F5, ctrl | shift, 0, kConnected | kOpen, "refresh"},
        {Qt::Key_F5, none, 0, kConnected, ""},
        {Qt::Key_F5, none, 1, kConnected | kOpen | kScriptTab, "refresh"},
        {Qt::Key_F9, none, 1, kConnected, "execute"},
        {Qt::Key_F9, shift, 1, kConnected, "execute"},
        {Qt::Key_F9, ctrl, 1, kConnected, "execute"},
        {Qt::Key_F9, none, 0, kConnected, ""},
        {Qt::Key_F9, none, 1, 0, ""},
        {Qt::Key_2, alt, 0, 0, "page 2"},
        {Qt::Key_0, alt, 2, 0, "page 0"},
        {Qt::Key_9, alt, 0, 0, ""},
        {Qt::Key_2, ctrl, 0, 0, ""},
        {Qt::Key_Q, alt, 1, kConnected | kOpen, "script tab"},
        {Qt::Key_Q, alt, 0, kConnected | kOpen, ""},
        {Qt::Key_W, alt, 1, kConnected | kOpen | kScriptTab, "result tab"},
        {Qt::Key_W, alt, 1, kConnected | kFailed, ""},
        {Qt::Key_E, alt, 1, kConnected, "execute"},
        {Qt::Key_E, alt, 1, 0, ""},
        {Qt::Key_E, alt, 0, kConnected, ""},
        {Qt::Key_D, alt, 0, kConnected | kOpen, "save:4"},
        {Qt::Key_D, alt, 1, kConnected | kOpen | kScriptTab, "save:4"},
        {Qt::Key_D, alt, 0, kConnected, ""},
        {Qt::Key_R, alt, 0, kConnected | kOpen, "refresh"},
        {Qt::Key_R, alt, 0, kConnected, ""},
        {Qt::Key_C, alt, 0, 0, "connect"},
        {Qt::Key_C, alt, 1, kConnected, "disconnect"},
        {Qt::Key_L, alt, 0, kConnected, "open:4"},
        {Qt::Key_L, alt, 1, kConnected, ""},
        {Qt::Key_O, alt, 1, 0, "open:2"},
        {Qt::Key_O, alt, 0, 0, ""},
        {Qt::Key_O, alt | shift, 1, 0, ""},
        {Qt::Key_S, alt, 1, 0, "save:2"},
        {Qt::Key_S, alt, 0, 0, ""},
        {Qt::Key_A, alt, 1, 0, "select all"},
        {Qt::Key_A, ctrl, 1, 0, "select all"},
        {Qt::Key_A, ctrl, 0, 0, ""},
        {Qt::Key_A, ctrl | shift, 1, 0, ""},
        {Qt::Key_Left, alt, 0, 0, "page 2"},
        {Qt::Key_Left, alt, 2, 0, "page 1"},
        {Qt::Key_Right, alt, 2, 0, "page 0"},
        {Qt::Key_Right, alt, 0, 0, "page 1"},
        {Qt::Key_Right, none, 0, 0, ""},
        {Qt::Key_X, alt, 1, kConnected, ""},
    };
    for (const KeyCase &c : cases) {
        // The key and modifiers are printed in hex, so a failing row can be matched to its Qt
        // values.
        SCOPED_TRACE(QStringLiteral("key %1 modifiers %2 page %3 state %4")
                         .arg(c.key, 0, 16)
                         .arg(int(c.modifiers), 0, 16)
                         .arg(c.page)
                         .arg(c.state)
                         .toStdString());
        auto w = prepare(c.page, c.state);
        EXPECT_EQ(press(*w, c.key, c.modifiers).toStdString(), std::string(c.command));
    }
}

} // namespace
} // namespace velmoor::workbench::test
