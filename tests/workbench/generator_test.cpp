// The statement generator: the statements it writes, its field list, its
// two settings, and what the window does with its result.
#include "user_input.h"
#include "workbench_fixture.h"

#include "window/app_builder.h"
#include "scripter/generator.h"
#include "scripter/statement_shapes.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace velmoor::workbench::test {
namespace {

TEST(StatementShapes, AreTheSkeletonsWithTheirExactBlanks) {
    const QStringList idTitle{QStringLiteral("ID"), QStringLiteral("TITLE")};
    const QStringList ab{QStringLiteral("A"), QStringLiteral("B")};
    struct Case {
        StatementType type;
        QStringList fields;
        bool where;
        QStringList lines;
    } cases[] = {
        {StatementType::Update,
         idTitle,
         true,
         {"UPDATE BOOKS SET", "    ID =,", "    TITLE =", "  WHERE", "    ID =  AND",
          "    TITLE = "}},
        {StatementType::Select, idTitle, false, {"SELECT", "    ID,", "    TITLE", "  FROM BOOKS"}},
        {StatementType::Select, {}, false, {"SELECT", "  FROM BOOKS"}},
        {StatementType::Select, {}, true, {"SELECT", "  FROM BOOKS", "  WHERE"}},
        {StatementType::Insert,
         idTitle,
         true,
         {"INSERT INTO BOOKS", "    (", "    ID,", "    TITLE", "    )", "  VALUES ()"}},
        {StatementType::Delete, ab, false, {"DELETE", "  FROM BOOKS"}},
        {StatementType::Delete,
         ab,
         true,
         {"DELETE", "  FROM BOOKS", "  WHERE", "    A =  AND", "    B = "}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines.join(QLatin1Char('|')).toStdString());
        EXPECT_EQ(GeneratedStatement(c.type, QStringLiteral("BOOKS"), c.fields, c.where), c.lines);
    }
}

class GeneratorTest : public WorkbenchTest {
protected:
    void SetUp() override {
        WorkbenchTest::SetUp();
        useSqliteAlias(QStringLiteral("Lib"));
        w_ = makeWindow();
        w_->ConnectBtnClick();
        ASSERT_TRUE(w_->Connected());
    }
    std::unique_ptr<TGenerator> generator() {
        auto g = std::make_unique<TGenerator>(w_.get());
        g->AppBuilder = w_.get();
        for (int i = 0; i < w_->TableBox->count(); ++i)
            g->TablesBox->addItem(w_->TableBox->itemText(i));
        return g;
    }
    // The user's clicks on the dialog, shown for them.
    static void choose(TGenerator &g, const QString &table) {
        if (!g.isVisible())
            g.show();
        clickRow(*g.TablesBox,
                 g.TablesBox->row(g.TablesBox->findItems(table, Qt::MatchExactly).value(0)));
    }
    static void click(TGenerator &g, int row) { clickRow(*g.FieldsBox, row); }
    // Clicks the statement type's radio button.
    static void chooseType(TGenerator &g, int type) {
        auto *radio = g.TypeRg->findChildren<QRadioButton *>().value(type);
        ASSERT_TRUE(radio);
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
    }
    // Unticks "Include WHERE clause" (ticked at show by default) with a click.
    static void noWhere(TGenerator &g) {
        if (g.WCB->isChecked())
            QTest::mouseClick(g.WCB, Qt::LeftButton, {}, QPoint(6, g.WCB->height() / 2));
    }
    static QStringList checkedRows(const TGenerator &g) {
        QStringList rows;
        for (int i = 0; i < g.FieldsBox->count(); ++i)
            rows << QString::number(g.FieldsBox->item(i)->checkState() == Qt::Checked) +
                        (g.FieldsBox->item(i)->flags() & Qt::ItemIsEnabled ? "" : "-");
        return rows;
    }
    std::unique_ptr<TAppBuilder> w_;
};

TEST_F(GeneratorTest, TheFieldListAllFieldsAndTheSeparator) {
    auto g = generator();
    g->show();
    noWhere(*g);
    EXPECT_TRUE(g->resultLines().isEmpty()) << "no table chosen yet";

    choose(*g, QStringLiteral("books"));
    ASSERT_EQ(g->FieldsBox->count(), 4);
    EXPECT_EQ(g->FieldsBox->item(1)->text(), QString(20, QLatin1Char('-')));
    EXPECT_EQ(checkedRows(*g), (QStringList{"0", "0-", "0", "0"}));

    click(*g, 3);
    EXPECT_EQ(g->resultLines(), (QStringList{"SELECT", "    title", "  FROM books"}));
    click(*g, 1); // the separator: nothing
    EXPECT_EQ(checkedRows(*g), (QStringList{"0", "0-", "0", "1"}));

    click(*g, 0); // all fields: the rows grey, their marks stay
    EXPECT_EQ(checkedRows(*g), (QStringList{"1", "0-", "0-", "1-"}));
    EXPECT_EQ(g->resultLines(), (QStringList{"SELECT", "    id,", "    title", "  FROM books"}));
    click(*g, 0);
    EXPECT_EQ(checkedRows(*g), (QStringList{"0", "0-", "0", "1"}));
    EXPECT_EQ(g->resultLines(), (QStringList{"SELECT", "    title", "  FROM books"}));

    // Another table empties the choice; the text stays until the next click.
    choose(*g, QStringLiteral("authors"));
    EXPECT_EQ(checkedRows(*g), (QStringList{"0", "0-", "0", "0"}));
    EXPECT_EQ(g->resultLines(), (QStringList{"SELECT", "    title", "  FROM books"}));
    chooseType(*g, 3);
    EXPECT_EQ(g->resultLines(), (QStringList{"DELETE", "  FROM authors"}));
}

// The list is empty until the user picks a table (the table list taking
// the focus at open is no pick), and a click acts on the row under it: a
// disabled row, clicked, changes nothing.
TEST_F(GeneratorTest, AClickActsOnTheRowUnderItAndOnlyAPickedTableListsFields) {
    auto g = generator();
    ASSERT_TRUE(showActive(*g));
    EXPECT_EQ(QApplication::focusWidget(), g->TablesBox);
    EXPECT_EQ(g->FieldsBox->count(), 0) << "no table chosen yet";
    pressKey(Qt::Key_Space); // the focused first row, picked with the keyboard
    EXPECT_EQ(g->FieldsBox->count(), 4);
    noWhere(*g);
    choose(*g, QStringLiteral("books"));
    ASSERT_EQ(g->FieldsBox->item(3)->text(), QStringLiteral("title"));

    click(*g, 3);
    click(*g, 1); // the separator
    EXPECT_EQ(checkedRows(*g), (QStringList{"0", "0-", "0", "1"}));
    click(*g, 0); // all fields
    click(*g, 2); // a field row, disabled meanwhile
    EXPECT_EQ(checkedRows(*g), (QStringList{"1", "0-", "0-", "1-"}));
    EXPECT_EQ(g->resultLines(), (QStringList{"SELECT", "    id,", "    title", "  FROM books"}));
}

TEST_F(GeneratorTest, OneClickOnARowFlipsItOnceOnTheTextOrTheCheckMark) {
    auto g = generator();
    g->show();
    choose(*g, QStringLiteral("books"));
    QListWidget *list = g->FieldsBox;
    const QRect row = list->visualItemRect(list->item(2));
    for (const QPoint at : {row.center(), QPoint(row.left() + 8, row.center().y())}) {
        const Qt::CheckState before = list->item(2)->checkState();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        EXPECT_NE(list->item(2)->checkState(), before) << at.x();
    }
}

TEST_F(GeneratorTest, ItsSettingsAreReadAtShowAndWrittenAtEveryClose) {
    for (const char *list : {"TablesBox", "FieldsBox", "SQL", "WCB"}) {
        SCOPED_TRACE(list);
        store(QStringLiteral("Show SQL"), QStringLiteral("0"));
        store(QStringLiteral("IncludeWhere"), QStringLiteral("1"));
        w_ = makeWindow();
        auto g = generator();
        g->show();
        EXPECT_FALSE(g->ShowBtn->isChecked());
        EXPECT_TRUE(g->WCB->isChecked());
        EXPECT_EQ(g->width(), 450 - 8) << "the result text is cut off";
        g->ShowBtn->click();
        EXPECT_EQ(g->width(), 760 - 8);
        g->WCB->click();
        QTest::keyClick(g->findChild<QWidget *>(QString::fromLatin1(list)), Qt::Key_Escape);
        EXPECT_EQ(g->result(), TGenerator::kCancel);
        closeWindow(*w_);
        EXPECT_EQ(stored(QStringLiteral("Show SQL")).toString(), QStringLiteral("1"));
        EXPECT_EQ(stored(QStringLiteral("IncludeWhere")).toString(), QStringLiteral("0"));
    }
}

TEST_F(GeneratorTest, ATableTheDatabaseCannotDescribeKeepsTheListAndSaysWhy) {
    auto g = generator();
    choose(*g, QStringLiteral("books"));
    g->TablesBox->addItem(QStringLiteral("no_such_table"));
    choose(*g, QStringLiteral("no_such_table"));
    EXPECT_EQ(answers_->messages.size(), 1);
    EXPECT_EQ(g->FieldsBox->count(), 4) << "the fields of books";
}

// The user opens the generator with the page's button, picks the table,
// the type and the fields, and ends it with one of its buttons.
TEST_F(GeneratorTest, TheStatementOverwritesTheScriptOrIsAddedBelowTheCaretInOrder) {
    ASSERT_TRUE(showActive(*w_));
    pressKey(Qt::Key_1, Qt::AltModifier);
    QsciScintilla *editor = w_->CurScript;
    ASSERT_TRUE(editor);
    auto answer = [](int type, QToolButton *TGenerator::*button) {
        return [type, button](QDialog &dialog) {
            auto &g = static_cast<TGenerator &>(dialog);
            choose(g, QStringLiteral("books"));
            chooseType(g, type);
            noWhere(g);
            click(g, 0);
            QTest::mouseClick(g.*button, Qt::LeftButton);
            return g.result();
        };
    };
    // The script's text, the caret put on it with the keys, then the
    // generator run from the page's button.
    auto run = [&](const QString &text, int line, int column) {
        EXPECT_TRUE(showActive(*w_)) << "the window is active again after the dialog";
        editor->setText(text);
        QTest::mouseClick(editor->viewport(), Qt::LeftButton);
        pressKey(Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < line; ++i)
            pressKey(Qt::Key_Down);
        for (int i = 0; i < column; ++i)
            pressKey(Qt::Key_Right);
        QTest::mouseClick(w_->CurHelpBtn, Qt::LeftButton);
        return editor->text();
    };

    answers_->onDialog = answer(0, &TGenerator::OKBtn);
    EXPECT_EQ(run(QStringLiteral("old text"), 0, 0),
              QStringLiteral("SELECT\n    id,\n    title\n  FROM books"));
    EXPECT_EQ(answers_->dialogTitles, QStringList{QStringLiteral("SQL Generator")});

    // Added below the caret's line in their order, indented by the caret's
    // column counted from 1.
    answers_->onDialog = answer(3, &TGenerator::AddBtn);
    const struct {
        const char *text;
        int line, column;
        const char *result;
    } adds[] = {
        {"first\nsecond", 0, 0, "first\n DELETE\n   FROM books\nsecond"},
        {"a\nbb\nc", 1, 1, "a\nbb\n  DELETE\n    FROM books\nc"},
        {"first\nsecond", 1, 2, "first\nsecond\n   DELETE\n     FROM books"},
    };
    for (const auto &add : adds) {
        SCOPED_TRACE(add.text);
        EXPECT_EQ(run(QString::fromLatin1(add.text), add.line, add.column),
                  QString::fromLatin1(add.result));
    }

    answers_->onDialog = answer(0, &TGenerator::CancelBtn);
    EXPECT_EQ(run(QStringLiteral("kept"), 0, 0), QStringLiteral("kept"));
}

} // namespace
} // namespace velmoor::workbench::test
