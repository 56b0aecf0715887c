// The statement generator: the statements it writes, its field list, its
// two settings, and what the window does with its result.
#include "workbench_fixture.h"

#include "main/app_builder.h"
#include "scripter/generator.h"
#include "scripter/statement_shapes.h"

#include <Qsci/qsciscintilla.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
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
    static void choose(TGenerator &g, const QString &table) {
        g.TablesBox->setCurrentItem(g.TablesBox->findItems(table, Qt::MatchExactly).value(0));
    }
    static void click(TGenerator &g, int row) {
        g.FieldsBox->setCurrentRow(row);
        g.FieldsBoxClick();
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
    g->setTypeIndex(0);
    g->WCB->setChecked(false);
    g->MakeUpSQL();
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
    g->setTypeIndex(3);
    g->MakeUpSQL();
    EXPECT_EQ(g->resultLines(), (QStringList{"DELETE", "  FROM authors"}));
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

TEST_F(GeneratorTest, TheStatementOverwritesTheScriptOrIsAddedBelowTheCaret) {
    w_->PC->setCurrentIndex(1);
    QsciScintilla *editor = w_->CurScript;
    answers_->onDialog = [](QDialog &dialog) {
        auto &g = static_cast<TGenerator &>(dialog);
        choose(g, QStringLiteral("books"));
        g.setTypeIndex(0);
        g.WCB->setChecked(false);
        click(g, 0);
        return int(TGenerator::kOverwrite);
    };
    editor->setText(QStringLiteral("old text"));
    w_->SQLStatements();
    EXPECT_EQ(editor->text(), QStringLiteral("SELECT\n    id,\n    title\n  FROM books"));
    EXPECT_EQ(answers_->dialogTitles, QStringList{QStringLiteral("SQL Generator")});

    // Added at the caret's column below its line; the editor keeps the caret
    // where it was, so each line goes in above the one added before it.
    auto add = [&](const QString &text, int line, int index) {
        answers_->onDialog = [](QDialog &dialog) {
            auto &g = static_cast<TGenerator &>(dialog);
            choose(g, QStringLiteral("books"));
            g.setTypeIndex(3);
            g.WCB->setChecked(false);
            click(g, 0);
            return int(TGenerator::kAdd);
        };
        editor->setText(text);
        editor->setCursorPosition(line, index);
        w_->SQLStatements();
        return editor->text();
    };
    EXPECT_EQ(add(QStringLiteral("first\nsecond"), 0, 0),
              QStringLiteral("first\n   FROM books\n DELETE\nsecond"));
    EXPECT_EQ(add(QStringLiteral("first\nsecond"), 1, 2),
              QStringLiteral("first\nsecond\n     FROM books\n   DELETE"));

    answers_->onDialog = [](QDialog &) { return int(TGenerator::kCancel); };
    editor->setText(QStringLiteral("kept"));
    w_->SQLStatements();
    EXPECT_EQ(editor->text(), QStringLiteral("kept"));
}

} // namespace
} // namespace velmoor::workbench::test
