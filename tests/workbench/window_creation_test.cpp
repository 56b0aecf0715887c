// Building the window from the settings store, and writing it back at close.
#include "workbench_fixture.h"

#include "kit/highlight_scheme.h"
#include "kit/sql_lexer.h"
#include "kit/string_grid.h"
#include "window/app_builder.h"

#include <velmoor/dataaccess/query.h>

#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTextEdit>

namespace velmoor::workbench::test {
namespace {

using WindowCreationTest = WorkbenchTest;

TEST_F(WindowCreationTest, AnEmptyStoreGivesTheDefaults) {
    writeAliases(
        QStringLiteral("[Zeta]\nTYPE=SQLITE\nPATH=z.db\n[alpha]\nTYPE=SQLITE\nPATH=a.db\n"));
    auto w = makeWindow();

    EXPECT_EQ(w->windowTitle(), QStringLiteral("Quenmar Vendril 3.33"));
    EXPECT_EQ(w->LastDir, QStringLiteral("c:"));
    EXPECT_EQ(w->OpenDialog.initialDir, QStringLiteral("c:"));
    EXPECT_EQ(w->SaveDialog.initialDir, QStringLiteral("c:"));
    EXPECT_EQ(w->ScriptCount, 1);
    ASSERT_EQ(w->PC->count(), 2);
    EXPECT_EQ(w->PC->tabText(0), QStringLiteral("Table"));
    EXPECT_EQ(w->PC->tabText(1), QStringLiteral("SQL - 1"));
    EXPECT_EQ(w->PC->currentIndex(), 0);
    EXPECT_EQ(w->DBBox->currentText(), QStringLiteral("alpha")) << "the first alias";
    EXPECT_TRUE(w->TableFilterEdit->text().isEmpty());
    EXPECT_FALSE(w->TableFilterEdit->isEnabled());
    EXPECT_TRUE(w->TableFindEdit->text().isEmpty());
    EXPECT_FALSE(w->TableFindEdit->isEnabled());
    EXPECT_TRUE(w->TableWordWarp->isChecked());

    auto *editor = w->PageControl<QsciScintilla>("SQLScript", 1);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), QStringLiteral("!"));
    EXPECT_EQ(editor->font().family(), QStringLiteral("Courier New"));
    EXPECT_EQ(editor->font().pointSize(), 8);
    auto *errors = w->PageControl<QTextEdit>("Errors", 1);
    ASSERT_TRUE(errors);
    EXPECT_EQ(errors->font().family(), QStringLiteral("Courier New"));
    EXPECT_EQ(errors->font().pointSize(), 8);
    auto *grid = w->PageControl<StringGrid>("ParamGrid", 1);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->maximumWidth(), 1);
    EXPECT_EQ(grid->cell(0, 0), QStringLiteral("Parameter"));
    EXPECT_EQ(grid->cell(1, 0), QStringLiteral("Value"));
    EXPECT_FALSE(w->PageControl<QCheckBox>("cbEditable", 1)->isChecked());
    EXPECT_FALSE(w->findChild<da::Query *>(QStringLiteral("q1"))->requestLive());
    EXPECT_TRUE(w->PageControl<QCheckBox>("cbWordWarp", 1)->isChecked());
    auto *pages = w->PageControl<QTabWidget>("pcSQL", 1);
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("tsScript1"));
    EXPECT_FALSE(pages->isTabVisible(1)) << "the result tab is hidden";

    // Building the window wrote nothing.
    EXPECT_FALSE(QFile::exists(settingsPath()) && isStored(QStringLiteral("Page index")));
}

TEST_F(WindowCreationTest, StoredValuesChooseCountPageAliasAndBoxes) {
    struct Case {
        const char *count;
        const char *pageIndex;
        int pages;
        int shown;
    };
    // The count keeps its low 8 bits; a count of 0 still gives page 1. A
    // stored page index that names no page leaves the Table page in front.
    const Case cases[] = {
        {"2", "3", 3, 0},   {"2", "2", 3, 2},  {"300", "0", 45, 0},
        {"256", "1", 2, 1}, {"x", "-1", 2, 0},
    };
    writeAliases(QStringLiteral("[A]\nTYPE=SQLITE\n[B]\nTYPE=SQLITE\n"));
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.count) + " pages, index " + c.pageIndex);
        store(QStringLiteral("SQL Scripts count"), QString::fromLatin1(c.count));
        store(QStringLiteral("Page index"), QString::fromLatin1(c.pageIndex));
        auto w = makeWindow();
        EXPECT_EQ(w->PC->count(), c.pages);
        EXPECT_EQ(w->PC->currentIndex(), c.shown);
    }

    store(QStringLiteral("DB"), QStringLiteral("B"));
    store(QStringLiteral("Table - Word warp"), QStringLiteral("0"));
    store(QStringLiteral("SQL1 - Word warp"), QStringLiteral("0"));
    store(QStringLiteral("SQL1 - Editable"), QStringLiteral("yes")); // letters: the default
    store(QStringLiteral("Table - Filter"), QStringLiteral("Year>2000"));
    auto w = makeWindow();
    EXPECT_EQ(w->DBBox->currentText(), QStringLiteral("B"));
    EXPECT_FALSE(w->TableWordWarp->isChecked());
    EXPECT_EQ(w->TableFilterEdit->text(), QStringLiteral("Year>2000"));
    EXPECT_FALSE(w->PageControl<QCheckBox>("cbWordWarp", 1)->isChecked());
    EXPECT_FALSE(w->PageControl<QCheckBox>("cbEditable", 1)->isChecked());
}

TEST_F(WindowCreationTest, ClosingWritesEveryValueAndALaterWindowReadsThemBack) {
    writeAliases(QStringLiteral("[A]\nTYPE=SQLITE\n[B]\nTYPE=SQLITE\n"));
    store(QStringLiteral("SQL Scripts count"), QStringLiteral("2"));
    {
        auto w = makeWindow();
        closeWindow(*w); // nothing changed: the window's values are written all the same
    }
    // Page 2 was never shown: it is stored all the same.
    for (const char *name :
         {"DB", "Path", "Table - Filter", "Table - FindStr", "Table - Word warp", "Page index",
          "SQL1 - Query", "SQL1 - ParamCount", "SQL2 - Query", "SQL2 - ParamCount",
          "SQL2 - ParamNames", "SQL2 - ParamValues", "SQL2 - Filter", "SQL2 - FindStr",
          "SQL2 - Word warp", "SQL2 - Editable"})
        EXPECT_TRUE(isStored(QString::fromLatin1(name))) << name;
    EXPECT_EQ(stored(QStringLiteral("DB")).toString(), QStringLiteral("A"));
    EXPECT_EQ(stored(QStringLiteral("Path")).toString(), QStringLiteral("c:"));
    EXPECT_EQ(stored(QStringLiteral("SQL1 - Query")).toString(), QStringLiteral("!"));
    EXPECT_EQ(stored(QStringLiteral("Table - Word warp")).toString(), QStringLiteral("1"));

    {
        auto w = makeWindow();
        w->DBBox->setCurrentIndex(1);
        w->LastDir = QStringLiteral("/data");
        w->TableFilterEdit->setText(QStringLiteral("id=1"));
        w->TableFindEdit->setText(QStringLiteral("Sm"));
        w->TableWordWarp->setChecked(false);
        w->PC->setCurrentIndex(2);
        w->PageControl<QsciScintilla>("SQLScript", 1)->setText(QString());
        w->PageControl<QsciScintilla>("SQLScript", 2)
            ->setText(QStringLiteral(" \r\n\tselect *\r\nfrom books  \r\n"));
        w->PageControl<QLineEdit>("Filter", 2)->setText(QStringLiteral("id>2"));
        w->PageControl<QCheckBox>("cbEditable", 2)->setChecked(true);
        w->PageControl<QCheckBox>("cbWordWarp", 2)->setChecked(false);
        closeWindow(*w);
    }
    EXPECT_EQ(stored(QStringLiteral("Page index")).toString(), QStringLiteral("2"));
    EXPECT_EQ(stored(QStringLiteral("SQL2 - Query")).toString(),
              QStringLiteral("select *\r\nfrom books"));

    auto w = makeWindow();
    EXPECT_EQ(w->DBBox->currentText(), QStringLiteral("B"));
    EXPECT_EQ(w->LastDir, QStringLiteral("/data"));
    EXPECT_EQ(w->TableFilterEdit->text(), QStringLiteral("id=1"));
    EXPECT_EQ(w->TableFindEdit->text(), QStringLiteral("Sm"));
    EXPECT_FALSE(w->TableWordWarp->isChecked());
    EXPECT_EQ(w->PC->currentIndex(), 2);
    EXPECT_EQ(w->PageControl<QsciScintilla>("SQLScript", 1)->text(), QString())
        << "an empty script stays empty, not \"!\"";
    EXPECT_EQ(w->PageControl<QsciScintilla>("SQLScript", 2)->text(),
              QStringLiteral("select *\r\nfrom books"));
    EXPECT_EQ(w->PageControl<QLineEdit>("Filter", 2)->text(), QStringLiteral("id>2"));
    EXPECT_TRUE(w->PageControl<QCheckBox>("cbEditable", 2)->isChecked());
    EXPECT_TRUE(w->findChild<da::Query *>(QStringLiteral("q2"))->requestLive());
    EXPECT_FALSE(w->PageControl<QCheckBox>("cbWordWarp", 2)->isChecked());
}

TEST_F(WindowCreationTest, TheEditorKitKeepsItsSchemeInItsOwnGroup) {
    {
        auto w = makeWindow();
        closeWindow(*w);
    }
    QSettings file(settingsPath(), QSettings::IniFormat);
    EXPECT_FALSE(file.value(QStringLiteral("Scripter/Highlighting - SQL")).toString().isEmpty());
    EXPECT_FALSE(
        file.value(QStringLiteral("Scripter/Key Assignments - SQL")).toByteArray().isEmpty());

    // A changed colour comes back in the next window.
    file.setValue(QStringLiteral("Scripter/Highlighting - SQL"),
                  QStringLiteral("5|#123456|#ffffff|1|0|0"));
    file.sync();
    auto w = makeWindow();
    EXPECT_EQ(w->SMP->lexer()->color(5), QColor(0x12, 0x34, 0x56));
}

} // namespace
} // namespace velmoor::workbench::test
