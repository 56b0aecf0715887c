// The Options menu: the number of SQL pages, and the two fonts.
#include "workbench_fixture.h"

#include "kit/settings_store.h"
#include "window/app_builder.h"
#include "window/outcome_box.h"
#include "sql/page_names.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>

namespace velmoor::workbench::test {
namespace {

using OptionsTest = WorkbenchTest;
namespace pn = pagenames;

// Pages 3 and 4 have stored settings but are not built, because the stored count is 2.
TEST_F(OptionsTest, ThePageCountAddsStoredPagesAndRemovesSavedOnes) {
    store(QStringLiteral("SQL Scripts count"), QStringLiteral("2"));
    store(QStringLiteral("SQL3 - Query"), QStringLiteral("select 3"));
    store(QStringLiteral("SQL4 - Query"), QStringLiteral("select :four"));
    store(QStringLiteral("SQL4 - ParamCount"), QStringLiteral("1"));
    store(QStringLiteral("SQL4 - ParamNames"), QStringLiteral("Parameter\r\nfour"));
    store(QStringLiteral("SQL4 - ParamValues"), QStringLiteral("Value\r\n4"));
    // Page 4 also carries one stored parameter, to show that a page rebuilt from settings brings
    // its parameter settings with it.
    auto w = makeWindow();

    answers_->inputAnswer = QStringLiteral("4");
    w->mnOptClick(w->mnSQLCnt);
    // Four scripts plus the table page make five tabs.
    ASSERT_EQ(w->PC->count(), 5);
    EXPECT_EQ(w->ScriptCount, 4);
    EXPECT_EQ(w->PageControl<QsciScintilla>(pn::kScript, 3)->text(), QStringLiteral("select 3"));
    EXPECT_EQ(w->PageControl<QsciScintilla>(pn::kScript, 4)->text(),
              QStringLiteral("select :four"));
    // commit writes the settings out, so stored() reads what the window saved.
    ASSERT_TRUE(w->Settings->commit());
    EXPECT_EQ(stored(QStringLiteral("SQL Scripts count")).toString(), QStringLiteral("4"));

    // Pages 3 and 4 are edited before the count drops, to show that removed pages are saved first.
    w->PC->setCurrentIndex(4);
    w->CurScript->setText(QStringLiteral("select 'changed'"));
    w->PageControl<QsciScintilla>(pn::kScript, 3)->setText(QStringLiteral("select 33"));
    answers_->inputAnswer = QStringLiteral("2");
    w->mnOptClick(w->mnSQLCnt);
    EXPECT_EQ(w->PC->count(), 3);
    // The current page 4 is removed, so the window falls back to page 2 and CurScript and CurQuery
    // follow it.
    EXPECT_EQ(w->PC->currentIndex(), 2);
    EXPECT_EQ(w->CurScript->objectName(), QStringLiteral("SQLScript2"));
    EXPECT_EQ(w->CurQuery->objectName(), QStringLiteral("q2"));
    // The removed pages' query and script objects no longer exist, not only their tabs.
    EXPECT_FALSE(w->PageComponent(pn::kQuery, 3));
    EXPECT_FALSE(w->PageComponent(pn::kScript, 4));
    ASSERT_TRUE(w->Settings->commit());
    EXPECT_EQ(stored(QStringLiteral("SQL4 - Query")).toString(),
              QStringLiteral("select 'changed'"));
    EXPECT_EQ(stored(QStringLiteral("SQL3 - Query")).toString(), QStringLiteral("select 33"));
    EXPECT_EQ(stored(QStringLiteral("SQL Scripts count")).toString(), QStringLiteral("2"));

    // Raised again, the removed pages come back as they were left.
    answers_->inputAnswer = QStringLiteral("4");
    w->mnOptClick(w->mnSQLCnt);
    EXPECT_EQ(w->PageControl<QsciScintilla>(pn::kScript, 4)->text(),
              QStringLiteral("select 'changed'"));
}

TEST_F(OptionsTest, ACountThatIsNoNumberOrTooLargeIsRefusedTheRestIgnored) {
    store(QStringLiteral("SQL Scripts count"), QStringLiteral("2"));
    auto w = makeWindow();
    struct Case {
        const char *answer;
        bool message;
    } cases[] = {{"two", true}, {"", true},   {"256", true}, {"99999999999", true},
                 {"2", false},  {"0", false}, {"-3", false}};
    // "two", "", "256" and a number too large for an int each give one message. "2", "0" and "-3"
    // are taken without a message. In every case the page count stays at 3.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        answers_->messages.clear();
        answers_->inputAnswer = QString::fromLatin1(c.answer);
        w->mnOptClick(w->mnSQLCnt);
        EXPECT_EQ(answers_->messages,
                  c.message
                      ? QStringList{QStringLiteral("Value mast be positive integer above zero!")}
                      : QStringList{});
        EXPECT_EQ(w->PC->count(), 3);
    }
    answers_->inputAnswer.reset(); // cancelled: the default, the current count
    w->mnOptClick(w->mnSQLCnt);
    EXPECT_EQ(w->PC->count(), 3);
    // 255 is the largest count accepted: 255 script pages plus the table page give 256 tabs.
    answers_->inputAnswer = QStringLiteral("255");
    w->mnOptClick(w->mnSQLCnt);
    EXPECT_EQ(w->PC->count(), 256);
}

TEST_F(OptionsTest, TheFontsApplyToEveryPageAndTheErrorsTurnRed) {
    store(QStringLiteral("SQL Scripts count"), QStringLiteral("2"));
    auto w = makeWindow();
    auto *errors2 = w->PageControl<QTextEdit>(pn::kErrors, 2);
    // A green notice is written before any font change, so the test can see what the change does
    // to text already shown.
    showOutcome(errors2, kOutcomeNotice, QColor(0, 128, 0),
                {QStringLiteral("SQL Executed sucsessfully. No result returned.")});

    answers_->fontAnswer = QFont(QStringLiteral("DejaVu Sans Mono"), 13);
    w->mnOptClick(w->mnSQLFont);
    for (int n : {1, 2})
        EXPECT_EQ(w->PageControl<QsciScintilla>(pn::kScript, n)->lexer()->font(0).pointSize(), 13);
    answers_->fontAnswer = QFont(QStringLiteral("DejaVu Serif"), 11);
    w->mnOptClick(w->mnEFont);
    EXPECT_EQ(errors2->font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(errors2->font().pointSize(), 11);
    EXPECT_EQ(errors2->toPlainText(),
              QStringLiteral("SQL Executed sucsessfully. No result returned."));
    // The cursor is moved one character into the first block so that charFormat reports the first
    // character's format. That character is now red, although the notice was written in green.
    QTextCursor at(errors2->document()->firstBlock());
    at.movePosition(QTextCursor::NextCharacter);
    EXPECT_EQ(at.charFormat().foreground().color(), QColor(255, 0, 0));

    answers_->fontAnswer.reset(); // cancelled: nothing changes
    w->mnOptClick(w->mnEFont);
    EXPECT_EQ(errors2->font().pointSize(), 11);
    // The four font keys are written out only when the settings are committed.
    ASSERT_TRUE(w->Settings->commit());
    EXPECT_EQ(stored(QStringLiteral("SQL - FontName")).toString(),
              QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(stored(QStringLiteral("SQL - FontSize")).toString(), QStringLiteral("13"));
    EXPECT_EQ(stored(QStringLiteral("Errors - FontName")).toString(),
              QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(stored(QStringLiteral("Errors - FontSize")).toString(), QStringLiteral("11"));
}

} // namespace
} // namespace velmoor::workbench::test
