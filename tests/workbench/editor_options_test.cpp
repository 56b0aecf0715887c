// The script editors' options dialog (Options menu, "SQL Script editor
// options"): what OK applies and stores, what Cancel and refused keys leave,
// and auto-correct and templates at work in an editor.
#include "workbench_fixture.h"

#include "kit/editor_options_dialog.h"
#include "kit/highlight_scheme.h"
#include "kit/sql_lexer.h"
#include "window/app_builder.h"
#include "sql/page_names.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace velmoor::workbench::test {
namespace {

namespace pn = pagenames;

// The colour every colour chooser opened through runDialog answers with; the first test then
// expects the Keyword style of each editor to carry exactly this colour.
const QColor kRed(200, 0, 0);

// Adds helpers that reach a window's script editors and drive the options dialog through the
// fixture's scripted dialog answers (answers_), so each test runs the real menu item without a
// user.
class EditorOptionsTest : public WorkbenchTest {
protected:
    // Script pages are counted from 1 here, as the tests pass 1 and 2 for the first two SQL pages.
    QsciScintilla *editor(TAppBuilder &w, int n) {
        return w.PageControl<QsciScintilla>(pn::kScript, n);
    }
    // Gives the key bound to a standard QScintilla command in the form
    // QKeyCombination::toCombined() produces, so it can be compared with the dialog's result or
    // with a value read before the dialog ran.
    static int key(QsciScintilla *e, QsciCommand::Command command) {
        return e->standardCommands()->find(command)->key();
    }
    // Finds the key table's row by the command id kept under Qt::UserRole in column 0 and writes
    // the key text into column 1; if no row carries the command, nothing changes and the mismatch
    // only shows in later checks.
    static void setKey(EditorOptionsDialog &d, QsciCommand::Command command, const QString &text) {
        for (int row = 0; row < d.keys->rowCount(); ++row)
            if (d.keys->item(row, 0)->data(Qt::UserRole).toInt() == int(command))
                d.keys->item(row, 1)->setText(text);
    }
    // Appends a row to the end of an auto-correct or template table; the table owns the two new
    // items.
    static void addRow(QTableWidget *table, const QString &first, const QString &second) {
        const int row = table->rowCount();
        table->insertRow(row);
        table->setItem(row, 0, new QTableWidgetItem(first));
        table->setItem(row, 1, new QTableWidgetItem(second));
    }
    // Runs the menu item with the dialog changed by edit and ended by OK;
    // a colour chooser it opens answers red.
    void runDialog(TAppBuilder &w, const std::function<void(EditorOptionsDialog &)> &edit) {
        // Every dialog the menu item opens comes here: a QColorDialog is recognised by type, and
        // any other dialog is taken as the options dialog, so this handler assumes the menu item
        // opens no third kind.
        answers_->onDialog = [edit](QDialog &dialog) {
            if (auto *picker = qobject_cast<QColorDialog *>(&dialog)) {
                picker->setCurrentColor(kRed);
                return int(QDialog::Accepted);
            }
            // edit runs while the dialog is open, and returning Accepted stands for the user
            // pressing OK afterwards.
            edit(static_cast<EditorOptionsDialog &>(dialog));
            return int(QDialog::Accepted);
        };
        // mnHighlight is the Options menu item the dialog hangs on; mnOptClick is given the action
        // to act on.
        w.mnOptClick(w.mnHighlight);
    }
    // Reads one key of the Scripter group in the settings file; a key never written gives an
    // invalid QVariant, which the Cancel and refusal tests check for.
    static QVariant kitValue(const QString &path, const char *name) {
        return QSettings(path, QSettings::IniFormat)
            .value(QStringLiteral("Scripter/") + QLatin1String(name));
    }
};

TEST_F(EditorOptionsTest, OkAppliesToEveryEditorStoresAndANewWindowReadsItBack) {
    // Two script pages, so the checks show that OK reaches an editor besides the first.
    store(QStringLiteral("SQL Scripts count"), QStringLiteral("2"));
    auto w = makeWindow();
    runDialog(*w, [](EditorOptionsDialog &d) {
        d.tabWidth->setValue(4);
        d.indentWithTabs->setChecked(false);
        d.lineNumbers->setChecked(true);
        d.wordWrap->setChecked(true);
        // The Keyword style is made current so that the foreground and italic changes below apply
        // to it.
        d.styleList->setCurrentItem(
            d.styleList->findItems(QStringLiteral("Keyword"), Qt::MatchExactly).value(0));
        // Opens the colour chooser, which runDialog answers with kRed; its title "Foreground" is
        // the second entry expected in dialogTitles.
        d.chooseForeground();
        d.italic->setChecked(true);
        // Two commands swap their keys.
        setKey(d, QsciCommand::LineDelete, QStringLiteral("Ctrl+D"));
        setKey(d, QsciCommand::SelectionDuplicate, QStringLiteral("Ctrl+Shift+L"));
        addRow(d.autoCorrect, QStringLiteral("slect"), QStringLiteral("select"));
        addRow(d.templates, QStringLiteral("sf"), QStringLiteral("select *\nfrom "));
    });
    // Titles are recorded in the order dialogs open: the options dialog first, then the chooser
    // opened from inside it.
    EXPECT_EQ(answers_->dialogTitles,
              (QStringList{QStringLiteral("Editor options"), QStringLiteral("Foreground")}));
    EXPECT_TRUE(answers_->messages.isEmpty()) << answers_->messages.join(u'\n').toStdString();

    auto check = [](QsciScintilla *e) {
        EXPECT_EQ(e->tabWidth(), 4);
        EXPECT_FALSE(e->indentationsUseTabs());
        EXPECT_TRUE(e->marginLineNumbers(0));
        // Line numbers only show when margin 0 also has a width, so checking the flag alone would
        // not prove they are visible.
        EXPECT_GT(e->marginWidth(0), 0);
        EXPECT_EQ(e->wrapMode(), QsciScintilla::WrapWord);
        EXPECT_EQ(e->lexer()->color(SqlLexer::Keyword), kRed);
        EXPECT_TRUE(e->lexer()->font(SqlLexer::Keyword).italic());
        EXPECT_EQ(key(e, QsciCommand::LineDelete), (Qt::CTRL | Qt::Key_D).toCombined());
        EXPECT_EQ(key(e, QsciCommand::SelectionDuplicate),
                  (Qt::CTRL | Qt::SHIFT | Qt::Key_L).toCombined());
        // The keys do what they now say (a swap must not unbind one).
        e->setText(QStringLiteral("one\ntwo"));
        e->setCursorPosition(0, 0);
        QTest::keyClick(e, Qt::Key_D, Qt::ControlModifier);
        EXPECT_EQ(e->text(), QStringLiteral("two"));
        QTest::keyClick(e, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(e->text(), QStringLiteral("two\ntwo"));
    };
    // Both pages are checked, so OK must reach every editor and not only the current one.
    for (int n : {1, 2}) {
        SCOPED_TRACE(n);
        check(editor(*w, n));
    }

    // Stored by the dialog's OK, before any close.
    const QString stored = kitValue(settingsPath(), "Editor Options - SQL").toString();
    // The options are stored as JSON text, so a substring of it is enough to show the new tab
    // width was written.
    EXPECT_TRUE(stored.contains(QStringLiteral("\"tabWidth\":4"))) << stored.toStdString();
    // A second window reads the same settings file, so passing the same checks there shows the
    // stored values are read back.
    auto again = makeWindow();
    SCOPED_TRACE("new window");
    check(editor(*again, 1));
    EXPECT_EQ(again->SMP->editorSettings().autoCorrect,
              (QList<WordPair>{{QStringLiteral("slect"), QStringLiteral("select")}}));
    EXPECT_EQ(again->SMP->editorSettings().templates,
              (QList<Template>{{QStringLiteral("sf"), QStringLiteral("select *\nfrom ")}}));
}

TEST_F(EditorOptionsTest, CancelChangesNothingAndTheDialogHasFivePages) {
    auto w = makeWindow();
    QsciScintilla *e = editor(*w, 1);
    const QColor keyword = e->lexer()->color(SqlLexer::Keyword);
    const int lineDelete = key(e, QsciCommand::LineDelete);
    QStringList titles;
    // Changes something on four of the five pages, then answers Cancel; none of it may reach the
    // editor or the settings.
    answers_->onDialog = [&titles](QDialog &dialog) {
        auto &d = static_cast<EditorOptionsDialog &>(dialog);
        for (int i = 0; i < d.pages->count(); ++i)
            titles << d.pages->tabText(i);
        d.tabWidth->setValue(3);
        d.bold->setChecked(!d.bold->isChecked());
        setKey(d, QsciCommand::LineDelete, QStringLiteral("Ctrl+Shift+K"));
        addRow(d.autoCorrect, QStringLiteral("slect"), QStringLiteral("select"));
        return int(QDialog::Rejected);
    };
    w->mnOptClick(w->mnHighlight);
    EXPECT_EQ(answers_->dialogTitles, QStringList{QStringLiteral("Editor options")});
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Options"), QStringLiteral("Highlighting"),
                                   QStringLiteral("Key assignments"),
                                   QStringLiteral("Auto-correct"), QStringLiteral("Templates")}));
    // 8 is the tab width an editor has with no stored options, as the test of unreadable stored
    // values also expects.
    EXPECT_EQ(e->tabWidth(), 8);
    EXPECT_EQ(e->lexer()->color(SqlLexer::Keyword), keyword);
    EXPECT_EQ(key(e, QsciCommand::LineDelete), lineDelete);
    EXPECT_TRUE(w->SMP->editorSettings().autoCorrect.isEmpty());
    // Cancel writes nothing, so the options key stays absent.
    EXPECT_FALSE(kitValue(settingsPath(), "Editor Options - SQL").isValid());
}

TEST_F(EditorOptionsTest, AKeyGivenTwiceOrNoKeyAtAllIsRefused) {
    auto w = makeWindow();
    QsciScintilla *e = editor(*w, 1);
    const int lineDelete = key(e, QsciCommand::LineDelete);
    struct Case {
        const char *key;
        const char *message;
    } cases[] = {
        {"Ctrl+A", "The key Ctrl+A is given twice: to \"Delete current line\" and to \"Select "
                   "all\"."},
        {"Ctrl+J", "The key Ctrl+J is given twice: to \"Expand template\" and to \"Delete "
                   "current line\"."},
        {"Ctrl+K, Ctrl+B", "\"Ctrl+K, Ctrl+B\" is no key an editor command can have (command "
                           "\"Delete current line\")."},
        {"Hyper+Q", "\"Hyper+Q\" is no key an editor command can have (command \"Delete "
                    "current line\")."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        answers_->messages.clear();
        bool okRefused = false;
        answers_->onDialog = [&](QDialog &dialog) {
            auto &d = static_cast<EditorOptionsDialog &>(dialog);
            setKey(d, QsciCommand::LineDelete, QString::fromLatin1(c.key));
            // Clicking the dialog's own OK runs its checks; a refused key keeps the dialog open,
            // so result() is not Accepted afterwards.
            d.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
            okRefused = d.result() != QDialog::Accepted;
            // Ended as accepted all the same: the scheme refuses it too.
            return int(QDialog::Accepted);
        };
        w->mnOptClick(w->mnHighlight);
        EXPECT_TRUE(okRefused);
        // The message is expected twice: once from the dialog's OK and once more when the handler
        // ends the dialog as accepted anyway and the scheme checks the keys itself.
        EXPECT_EQ(answers_->messages.join(u'|').toStdString(),
                  QStringList(2, QString::fromUtf8(c.message)).join(u'|').toStdString());
        EXPECT_EQ(key(e, QsciCommand::LineDelete), lineDelete);
    }
    // No refused assignment may reach the settings file either.
    EXPECT_FALSE(kitValue(settingsPath(), "Key Assignments - SQL").isValid());
}

// Auto-correct fires when a word ends, on a space, a comma or Enter, and only on a whole word;
// Ctrl+J expands the template named by the word before the cursor.
TEST_F(EditorOptionsTest, AutoCorrectWhenAWordEndsAndTemplatesOnTheirKey) {
    auto w = makeWindow();
    runDialog(*w, [](EditorOptionsDialog &d) {
        // Auto-indent is switched on for the last typing case, where Enter must carry the line's
        // indent to the new line.
        d.autoIndent->setChecked(true);
        addRow(d.autoCorrect, QStringLiteral("slect"), QStringLiteral("select"));
        addRow(d.templates, QStringLiteral("sf"), QStringLiteral("select *\nfrom "));
    });
    QsciScintilla *e = editor(*w, 1);
    struct Case {
        const char *typed;
        const char *text;
    } typing[] = {
        {"slect x", "select x"}, {"SLECT,x", "select,x"},     {"slected x", "slected x"},
        {"a slect", "a slect"},  {"  slect", "  select\n  "}, // then Enter: auto-indent after it
    };
    for (const Case &c : typing) {
        SCOPED_TRACE(c.typed);
        e->clear();
        QTest::keyClicks(e, QString::fromLatin1(c.typed));
        // Only an expected text ending in a space asks for Enter after the typing; of these cases
        // that is just the indented one.
        if (QByteArray(c.text).endsWith(' '))
            QTest::keyClick(e, Qt::Key_Return);
        EXPECT_EQ(e->text().toStdString(), c.text);
    }
    // One undo takes the correction back, the typed word stays.
    e->clear();
    // The space after the word triggers the correction; one undo reverses only the replacement, so
    // the word comes back as typed with its space.
    QTest::keyClicks(e, QStringLiteral("slect "));
    e->undo();
    EXPECT_EQ(e->text(), QStringLiteral("slect "));

    // "  SF" expands regardless of case, and the template's second line takes the two-space
    // indent; "sfx" names no template; an empty line leaves nothing to expand.
    const Case templates[] = {{"  SF", "  select *\n  from "}, {"sfx", "sfx"}, {"", ""}};
    for (const Case &c : templates) {
        SCOPED_TRACE(c.typed);
        e->setText(QString::fromLatin1(c.typed));
        // The cursor is put at the end of the typed text, because expansion looks at the word
        // before the cursor.
        e->setCursorPosition(0, int(qstrlen(c.typed)));
        QTest::keyClick(e, Qt::Key_J, Qt::ControlModifier);
        EXPECT_EQ(e->text().toStdString(), c.text);
    }
    int line = 0, index = 0;
    e->setText(QStringLiteral("  sf"));
    e->setCursorPosition(0, 4);
    QTest::keyClick(e, Qt::Key_J, Qt::ControlModifier);
    e->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(index, 7); // after "  from "
}

// Writes malformed values straight into the settings file before any window exists, so the window
// must read them at its start.
TEST_F(EditorOptionsTest, StoredValuesNotUnderstoodReadAsDefaults) {
    QSettings file(settingsPath(), QSettings::IniFormat);
    file.setValue(QStringLiteral("Scripter/Editor Options - SQL"),
                  QStringLiteral("{\"tabWidth\":400,\"lineNumbers\":\"yes\",\"wordWrap\":true"));
    file.setValue(QStringLiteral("Scripter/Auto-Correct - SQL"),
                  QStringLiteral("[[\"two words\",\"x\"],[\"ok\",\"fine\"],[\"y\"],7]"));
    file.setValue(QStringLiteral("Scripter/Templates - SQL"), QStringLiteral("not json"));
    file.sync();
    auto w = makeWindow();
    QsciScintilla *e = editor(*w, 1);
    // The options text is cut short: all of it reads as the defaults.
    EXPECT_EQ(e->tabWidth(), 8);
    EXPECT_EQ(e->wrapMode(), QsciScintilla::WrapNone);
    EXPECT_EQ(w->SMP->editorSettings().autoCorrect,
              (QList<WordPair>{{QStringLiteral("ok"), QStringLiteral("fine")}}));
    EXPECT_TRUE(w->SMP->editorSettings().templates.isEmpty());

    // Here the text parses; the wrong type of lineNumbers does not spoil the other fields, and a
    // tab width of 400 is brought down to kMaxTabWidth.
    EXPECT_EQ(readOptions(QStringLiteral("{\"tabWidth\":400,\"lineNumbers\":\"yes\"}")).tabWidth,
              kMaxTabWidth);
}

} // namespace
} // namespace velmoor::workbench::test
