// Running a script on an SQL page, against SQLite and the PostgreSQL test
// server: what reaches the database, and what the page shows afterwards.
#include "browse_fixture.h"
#include "server_admin.h"
#include "user_input.h"
#include "workbench_fixture.h"

#include "kit/status_panels.h"
#include "kit/string_grid.h"
#include "window/app_builder.h"
#include "window/outcome_box.h"

#include <velmoor/dataaccess/data_source.h>
#include <velmoor/dataaccess/error.h>
#include <velmoor/dataaccess/query.h>
#include <velmoor/dataaccess/session.h>

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include <functional>
#include <vector>

namespace velmoor::workbench::test {
namespace {

// One database of the kind the test runs on, named by the alias "Lib", with
// the table shelf(id, title, note).
class ExecuteSqlTest : public WorkbenchTest, public ::testing::WithParamInterface<const char *> {
protected:
    // The test parameter names the database kind; the instantiation at the end of the file
    // supplies "SQLite" and "PostgreSQL".
    bool postgres() const { return qstrcmp(GetParam(), "PostgreSQL") == 0; }

    // Builds a fresh database for every test, fills shelf with three rows through the test's own
    // connection, then opens a window and connects its first SQL page through the alias "Lib".
    void SetUp() override {
        WorkbenchTest::SetUp();
        if (postgres()) {
            const QString server = qEnvironmentVariable("VELMOOR_TEST_PG");
            // The PostgreSQL runs skip, not fail, when no test server is named.
            if (server.isEmpty())
                GTEST_SKIP() << "VELMOOR_TEST_PG is not set; start a server with "
                                "eval \"$(tools/pg-test-server start)\"";
            // VELMOOR_TEST_PG holds "host:port"; the part before the colon is the host and the
            // part after it the port.
            host_ = server.section(QLatin1Char(':'), 0, 0);
            port_ = server.section(QLatin1Char(':'), 1).toInt();
            // Id128 gives the UUID as plain hex digits, with no braces or dashes, so the name
            // works as an unquoted identifier and no two runs share a database.
            database_ = QStringLiteral("wb_") + QUuid::createUuid().toString(QUuid::Id128);
            ServerAdmin server0(host_, port_);
            // tryRun returns an empty string when the statement succeeds, otherwise the server's
            // error text, which the assertion then prints.
            ASSERT_EQ(server0.tryRun(QStringLiteral("CREATE DATABASE ") + database_), QString());
            // admin_ points at the new database; exec and scalarVia run through it whenever it is
            // set.
            admin_ = std::make_unique<ServerAdmin>(host_, port_, database_);
            writeAliases(QStringLiteral("[Lib]\nTYPE=POSTGRESQL\nSERVER NAME=%1\nPORT=%2\n"
                                        "DATABASE NAME=%3\nUSER NAME=postgres\n")
                             .arg(host_)
                             .arg(port_)
                             .arg(database_));
        } else {
            sqlitePath_ = dir_.filePath(QStringLiteral("lib.db"));
            // A random connection name keeps the test's SQLite connection apart from the ones the
            // window opens on the same file.
            sqlite_ = QUuid::createUuid().toString();
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), sqlite_);
            db.setDatabaseName(sqlitePath_);
            ASSERT_TRUE(db.open());
            writeAliases(QStringLiteral("[Lib]\nTYPE=SQLITE\nPATH=%1\n").arg(sqlitePath_));
        }
        exec(QStringLiteral(
            "CREATE TABLE shelf (id INTEGER PRIMARY KEY, title VARCHAR(80), note TEXT)"));
        exec(QStringLiteral("INSERT INTO shelf VALUES (1, 'Dune', 'sand'), (2, 'Emma', NULL), "
                            "(3, 'Ulysses', 'sea')"));

        w_ = makeWindow();
        // An active window is needed because later tests send real key presses to the focused
        // widget.
        ASSERT_TRUE(showActive(*w_));
        w_->PC->setCurrentIndex(1);
        w_->ConnectBtnClick();
        ASSERT_TRUE(w_->Connected()) << answers_->messages.join(QLatin1Char('|')).toStdString();
    }

    void TearDown() override {
        // The window goes first, so its connections are closed before the SQLite connection is
        // removed and before the server database is dropped.
        w_.reset();
        if (!sqlite_.isEmpty()) {
            // database(name, false) fetches the connection without opening it again; it is closed
            // before removeDatabase.
            QSqlDatabase::database(sqlite_, false).close();
            QSqlDatabase::removeDatabase(sqlite_);
        }
        WorkbenchTest::TearDown();
        admin_.reset();
        if (!database_.isEmpty()) {
            ServerAdmin server(host_, port_);
            // WITH (FORCE) ends any session still connected, which DROP DATABASE would otherwise
            // refuse.
            server.run(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database_));
        }
    }

    void exec(const QString &sql) {
        if (admin_) {
            ASSERT_EQ(admin_->tryRun(sql), QString());
        } else {
            QSqlQuery q(QSqlDatabase::database(sqlite_, false));
            ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        }
    }
    // Sets the script (the grid follows it), then types the grid's values
    // by row, each ended with Enter, on the script tab.
    void script(const QString &text, const QStringList &values = {}) {
        w_->CurScript->setText(text);
        if (!values.isEmpty() && w_->CurPages->currentWidget() != w_->CurScriptSheet)
            clickTab(*w_->CurPages, w_->CurPages->indexOf(w_->CurScriptSheet));
        // Row 0 of the parameter grid is its header, so values[0] goes to row 1; values beyond the
        // grid's rows are ignored.
        for (int row = 1; row < w_->CurParamGrid->rowCount() && row <= values.size(); ++row)
            enterValue(*w_->CurParamGrid, row, values[row - 1]);
    }
    // Runs the numbers 1 to n as the page's statement: the rows come at
    // once, counting them takes a while.
    void runNumbers(int n) {
        // Both statements produce the numbers 1 to n in one column: PostgreSQL through
        // generate_series, SQLite through a recursive CTE that stops at n.
        script(postgres() ? QStringLiteral("SELECT g FROM generate_series(1, %1) g").arg(n)
                          : QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + "
                                           "1 FROM c WHERE x < %1) SELECT x FROM c")
                                .arg(n));
        w_->ExecuteSQL();
    }
    // Waits until the record count shows in the status bar.
    void waitForCount() {
        // Panel 2 of the status bar holds the record count; each dataChange wakes the loop to look
        // again, and a 60 second wait with no change fails, which ASSERT_NO_FATAL_FAILURE in the
        // callers turns into a stop.
        QSignalSpy changes(w_->DS, &da::DataSource::dataChange);
        while (w_->SB->panelText(2).isEmpty())
            ASSERT_TRUE(changes.wait(60000));
    }

    QStringList outcomeLines() const {
        return w_->CurErrors->toPlainText().split(QLatin1Char('\n'));
    }
    QColor outcomeColour() const {
        // Moving one character forward makes charFormat() report the format of the first
        // character, the one just before the cursor.
        QTextCursor at(w_->CurErrors->document()->firstBlock());
        at.movePosition(QTextCursor::NextCharacter);
        return at.charFormat().foreground().color();
    }
    bool resultTabShown() const {
        return w_->CurPages->isTabVisible(w_->CurPages->indexOf(w_->CurResultSheet));
    }
    QStringList items(QComboBox *combo) const {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    }
    // Reads one field of every record through the query, up to recordCount(), as text.
    QStringList column(int field) {
        QStringList texts;
        for (int row = 0; row < w_->CurQuery->recordCount(); ++row)
            texts << w_->CurQuery->valueAt(row, field).toString();
        return texts;
    }
    void expectElapsedShown() const {
        // Panel 3 must hold a time like "00:01:234 ms": two digits, a colon, two digits, a colon,
        // three digits, then " ms".
        static const QRegularExpression elapsed(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\d ms$"));
        EXPECT_TRUE(elapsed.match(w_->SB->panelText(3)).hasMatch())
            << w_->SB->panelText(3).toStdString();
    }

    // The first value of a statement, read on a connection of the test's own.
    QString scalarVia(const QString &sql);

    std::unique_ptr<TAppBuilder> w_;

private:
    // Only PostgreSQL runs fill host_, port_ and database_; TearDown drops the database only when
    // database_ is set.
    QString host_;
    int port_ = 0;
    QString database_;
    // Null on SQLite runs, which is how exec and scalarVia choose between the server and the
    // test's SQLite connection.
    std::unique_ptr<ServerAdmin> admin_;
    QString sqlitePath_;
    // Connection name of the test's SQLite connection; empty on PostgreSQL runs, which tells
    // TearDown to leave it alone.
    QString sqlite_;
};

TEST_P(ExecuteSqlTest, ASelectionRunsAloneAndItsRowsShowOnTheResultTab) {
    const QString text = QStringLiteral("UPDATE shelf SET title = 'gone';\n"
                                        "SELECT id, title FROM shelf -- all of it\n"
                                        "ORDER BY id;\n"
                                        "DELETE FROM shelf;");
    script(text);
    // from is where SELECT starts and to points just after "id" of "ORDER BY id;", so the ASSERT
    // shows the selection holds the SELECT alone.
    const int from = text.indexOf(QStringLiteral("SELECT"));
    const int to = text.indexOf(QStringLiteral("id;")) + 2;
    w_->CurScript->setSelection(1, 0, 2, 11);
    ASSERT_EQ(w_->CurScript->selectedText().toStdString(), text.mid(from, to - from).toStdString());
    // The panel is cleared so expectElapsedShown proves this run wrote the time.
    w_->SB->setPanelText(3, QString());
    w_->ExecuteSQL();

    ASSERT_TRUE(w_->CurQuery->active()) << outcomeLines().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(column(1), (QStringList{QStringLiteral("Dune"), QStringLiteral("Emma"),
                                      QStringLiteral("Ulysses")}));
    EXPECT_TRUE(resultTabShown());
    EXPECT_EQ(w_->CurPages->currentWidget(), w_->CurResultSheet.data());
    EXPECT_EQ(outcomeHeight(w_->CurErrors), kOutcomeHidden);
    EXPECT_EQ(items(w_->CurFindCombo),
              (QStringList{QStringLiteral("id"), QStringLiteral("title")}));
    EXPECT_EQ(w_->CurFindCombo->currentIndex(), 0);
    EXPECT_TRUE(w_->CurMemoCombo->isHidden()) << "no memo field";
    EXPECT_TRUE(w_->CurDisplayMemo->isHidden());
    EXPECT_TRUE(w_->CurWordWarp->isHidden());
    EXPECT_FALSE(w_->CurDisplayMemo->isEnabled());
    for (QAction *command : {w_->mnRefresh, w_->mnSaveData2File})
        EXPECT_TRUE(command->isEnabled());
    EXPECT_TRUE(w_->RefreshBtn->isEnabled());
    EXPECT_TRUE(w_->SaveDataBtn->isEnabled());
    expectElapsedShown();
    // Three rows left shows the DELETE did not run, and the original titles above show the UPDATE
    // did not run either.
    EXPECT_EQ(scalarVia(QStringLiteral("SELECT COUNT(*) FROM shelf")), QStringLiteral("3"))
        << "neither the statement before nor the one after ran";
}

TEST_P(ExecuteSqlTest, AMemoColumnShowsTheMemoControls) {
    // note is a TEXT column, so it goes to the memo chooser and only id is left for the find
    // chooser.
    script(QStringLiteral("SELECT note, id FROM shelf"));
    w_->ExecuteSQL();
    ASSERT_TRUE(w_->CurQuery->active());
    EXPECT_EQ(items(w_->CurMemoCombo), QStringList{QStringLiteral("note")});
    EXPECT_EQ(items(w_->CurFindCombo), QStringList{QStringLiteral("id")});
    EXPECT_EQ(w_->CurMemoCombo->currentIndex(), 0);
    EXPECT_FALSE(w_->CurMemoCombo->isHidden());
    EXPECT_FALSE(w_->CurDisplayMemo->isHidden());
    EXPECT_FALSE(w_->CurWordWarp->isHidden());
    EXPECT_TRUE(w_->CurDisplayMemo->isEnabled());
}

TEST_P(ExecuteSqlTest, AStatementWithoutRowsShowsTheGreenNotice) {
    // A SELECT first shows the result tab, so the statement after it must hide the tab again.
    script(QStringLiteral("SELECT 1 FROM shelf"));
    w_->ExecuteSQL();
    ASSERT_TRUE(resultTabShown());

    script(QStringLiteral("UPDATE shelf SET title = 'Odyssey' WHERE id = 3"));
    w_->SB->setPanelText(3, QString());
    w_->ExecuteSQL();
    EXPECT_EQ(outcomeLines(),
              QStringList{QStringLiteral("SQL Executed sucsessfully. No result returned.")});
    EXPECT_EQ(outcomeColour(), QColor(0, 128, 0));
    EXPECT_EQ(outcomeHeight(w_->CurErrors), kOutcomeNotice);
    EXPECT_FALSE(resultTabShown());
    EXPECT_EQ(w_->CurPages->currentWidget(), w_->CurScriptSheet.data());
    EXPECT_FALSE(w_->CurQuery->active()) << "the last result is gone";
    expectElapsedShown();
    EXPECT_EQ(scalarVia(QStringLiteral("SELECT title FROM shelf WHERE id = 3")),
              QStringLiteral("Odyssey"));
}

TEST_P(ExecuteSqlTest, ARejectedStatementShowsTheDatabasesMessageInRed) {
    script(QStringLiteral("SELECT * FROM no_such_table"));
    w_->ExecuteSQL();
    QString expected;
    try {
        da::Query probe;
        probe.setDatabaseName(QStringLiteral("Lib"));
        // The same text is run through a da::Query with "\r\n" appended, the ending the window
        // gives a statement, as the preview test shows, so the database's own message for it
        // becomes the expected text.
        probe.setSqlText(QStringLiteral("SELECT * FROM no_such_table\r\n"));
        probe.open();
    } catch (const da::Error &e) {
        expected = e.message();
    }
    ASSERT_FALSE(expected.isEmpty());
    const QStringList lines = outcomeLines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("Error \u2116 0"));
    EXPECT_EQ(lines.mid(1).join(QLatin1Char('\n')), expected);
    EXPECT_EQ(outcomeColour(), QColor(255, 0, 0));
    EXPECT_EQ(outcomeHeight(w_->CurErrors), kOutcomeError);
    EXPECT_FALSE(resultTabShown());
    expectElapsedShown();
    // The box's share of the page is what was asked for, once laid out.
    auto *splitter = qobject_cast<QSplitter *>(w_->CurErrors->parentWidget());
    ASSERT_TRUE(splitter);
    EXPECT_EQ(splitter->sizes().value(1), kOutcomeError);
}

TEST_P(ExecuteSqlTest, AnEmptyScriptOrOneOfCommentsOnlyIsRefusedAsAnError) {
    for (const char *text : {"", "-- nothing to run\n/* at all */"}) {
        SCOPED_TRACE(text);
        // Both the empty text and one holding only comments must give the error, not the green
        // notice.
        script(QString::fromUtf8(text));
        w_->ExecuteSQL();
        const QStringList lines = outcomeLines();
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines[0], QStringLiteral("Error \u2116 0"));
        EXPECT_EQ(lines[1], QStringLiteral("The statement is empty"))
            << "not a statement that ran without rows";
        EXPECT_EQ(outcomeHeight(w_->CurErrors), kOutcomeError);
    }
}

TEST_P(ExecuteSqlTest, GridValuesAreBoundByNameLaterRowsWinAndEmptyIsNotNull) {
    struct Case {
        const char *script;
        QStringList values;
        QStringList row;
    } cases[] = {
        // Two rows for one parameter (its markers differ in case): the later wins.
        {"SELECT COALESCE(:who, 'NULL') AS a, :WHO AS b FROM shelf WHERE id = 1",
         {QStringLiteral("first"), QStringLiteral("second")},
         {QStringLiteral("second"), QStringLiteral("second")}},
        // An empty value is an empty string, not NULL.
        {"SELECT COALESCE(:v, 'NULL') AS a FROM shelf WHERE id = 1",
         {QStringLiteral("")},
         {QString()}},
        // A literal holding a colon is no parameter; the marker after it is.
        {"SELECT '12:30' AS a, title FROM shelf WHERE title = :t",
         {QStringLiteral("Emma")},
         {QStringLiteral("12:30"), QStringLiteral("Emma")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        // The values go to grid rows 1 onwards, in order; the first case's two rows are the two
        // markers of one parameter.
        script(QString::fromUtf8(c.script), c.values);
        w_->ExecuteSQL();
        ASSERT_TRUE(w_->CurQuery->active()) << outcomeLines().join(QLatin1Char('|')).toStdString();
        ASSERT_EQ(w_->CurQuery->recordCount(), 1);
        QStringList row;
        for (int field = 0; field < w_->CurQuery->fieldCount(); ++field)
            row << w_->CurQuery->valueAt(0, field).toString();
        EXPECT_EQ(row, c.row);
    }
}

// The user types a value and runs at once, without Enter: the value shown
// in the cell is the one bound, whichever way the statement is run.
TEST_P(ExecuteSqlTest, AValueStillBeingTypedIsBoundByEveryWayOfRunning) {
    script(QStringLiteral("SELECT :v AS v FROM shelf WHERE id = 1"));
    StringGrid &grid = *w_->CurParamGrid;
    const struct {
        const char *way;
        std::function<void()> run;
    } ways[] = {
        {"F9", [] { pressKey(Qt::Key_F9); }},
        {"Alt+E", [] { pressKey(Qt::Key_E, Qt::AltModifier); }},
        {"the page's button", [this] { QTest::mouseClick(w_->CurExecBtn, Qt::LeftButton); }},
        {"the menu item", [this] { chooseMenuItem(*w_->MainMenu, *w_->mnSQL, *w_->mnExecute); }},
    };
    int n = 0;
    for (const auto &way : ways) {
        SCOPED_TRACE(way.way);
        // Each way binds a value of its own, "ab%1", "ab%2" and so on, so a value left over from
        // the way before would show in the result.
        const QString value = QStringLiteral("ab%") + QString::number(++n);
        clickTab(*w_->CurPages, w_->CurPages->indexOf(w_->CurScriptSheet));
        // The value is typed into the cell without Enter, so the editor is still open when the
        // statement runs.
        typeIntoValueCell(grid, 1, value);
        way.run();
        ASSERT_TRUE(w_->CurQuery->active()) << outcomeLines().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(column(0), QStringList{value});
        EXPECT_EQ(grid.cell(1, 1), value) << "the cell shows what ran";
    }
}

// Ctrl+A, then a new statement typed over the selection: no selection is
// left, so the whole text runs.
TEST_P(ExecuteSqlTest, AStatementTypedOverASelectionRunsWhole) {
    script(QStringLiteral("SELECT title FROM shelf WHERE id = 1"));
    // The click puts the keyboard focus in the script, where the key presses below then arrive.
    QTest::mouseClick(w_->CurScript->viewport(), Qt::LeftButton);
    pressKey(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(w_->CurScript->hasSelectedText());
    typeKeys(QStringLiteral("SELECT title FROM shelf WHERE id = 2"));
    pressKey(Qt::Key_F9);
    ASSERT_TRUE(w_->CurQuery->active()) << outcomeLines().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(column(0), QStringList{QStringLiteral("Emma")});

    // A selection made with the keys still runs alone.
    clickTab(*w_->CurPages, w_->CurPages->indexOf(w_->CurScriptSheet));
    QTest::mouseClick(w_->CurScript->viewport(), Qt::LeftButton);
    pressKey(Qt::Key_End, Qt::ControlModifier);
    typeKeys(QStringLiteral(";"));
    pressKey(Qt::Key_Return);
    typeKeys(QStringLiteral("SELECT id FROM shelf WHERE id = 3"));
    // Shift+Home selects just the new last line, so only the third statement runs.
    pressKey(Qt::Key_Home, Qt::ShiftModifier);
    pressKey(Qt::Key_F9);
    ASSERT_TRUE(w_->CurQuery->active()) << outcomeLines().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(column(0), QStringList{QStringLiteral("3")});
}

// A message that looks like markup is shown as the characters it holds,
// all in the error colour.
TEST_P(ExecuteSqlTest, TheDatabasesMessageIsShownAsPlainText) {
    // A quoted identifier holding markup: the database refuses it as an unknown column and repeats
    // the name in its message.
    script(postgres() ? QStringLiteral("SELECT \"<b>x</b>\" FROM shelf")
                      : QStringLiteral("SELECT [<b>x</b>] FROM shelf"));
    QTest::mouseClick(w_->CurScript->viewport(), Qt::LeftButton);
    pressKey(Qt::Key_F9);
    const QStringList lines = outcomeLines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("Error \u2116 0"));
    EXPECT_TRUE(lines.mid(1).join(QLatin1Char(' ')).contains(QStringLiteral("<b>x</b>")))
        << lines.join(QLatin1Char('|')).toStdString();
    // Every fragment of every block must be red and not bold; a <b> read as markup would give a
    // bold fragment.
    for (QTextBlock block = w_->CurErrors->document()->begin(); block.isValid();
         block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            SCOPED_TRACE(fragment.fragment().text().toStdString());
            EXPECT_EQ(fragment.fragment().charFormat().foreground().color(), QColor(255, 0, 0));
            EXPECT_NE(fragment.fragment().charFormat().fontWeight(), QFont::Bold);
        }
}

TEST_P(ExecuteSqlTest, ThePreviewShowsTheTextAndTheBoundValuesByteForByte) {
    // "id)" is the grid's name for the second marker: it names no parameter
    // of the query, so the preview leaves it out and it binds nothing.
    script(QStringLiteral("SELECT :v AS v -- the value\nFROM shelf WHERE id IN (:id)"),
           {QStringLiteral("x"), QStringLiteral("1")});
    // The grid takes its names from the marker text, so the second marker appears as "id)".
    ASSERT_EQ(
        w_->CurParamGrid->columnTexts(0),
        (QStringList{QStringLiteral("Parameter"), QStringLiteral("v"), QStringLiteral("id)")}));
    w_->CurDebug->setChecked(true);
    w_->ExecuteSQL();
    ASSERT_EQ(answers_->messages.size(), 1);
    // The preview drops the comment but keeps the space before it, ends each line with "\r\n", and
    // lists only v, the one parameter the query has.
    EXPECT_EQ(answers_->messages[0],
              QStringLiteral("SELECT :v AS v \r\nFROM shelf WHERE id IN (:id)\r\n"
                             "\n\r\n\rParameters:\n\r  v = x\n\r"));
    ASSERT_TRUE(w_->CurQuery->active());
    // :id is bound to nothing, so IN (NULL) matches no row.
    EXPECT_EQ(w_->CurQuery->recordCount(), 0) << ":id stayed NULL";

    // With no parameters the preview still appears, since the debug box stays checked, and its
    // parameter list is empty.
    script(QStringLiteral("SELECT 1 AS one FROM shelf WHERE id = 1"));
    w_->ExecuteSQL();
    ASSERT_EQ(answers_->messages.size(), 2);
    EXPECT_EQ(answers_->messages[1],
              QStringLiteral("SELECT 1 AS one FROM shelf WHERE id = 1\r\n\n\r\n\rParameters:\n\r"));
}

TEST_P(ExecuteSqlTest, ALiveResultTakesAnEditAndAReadOnlyOneRefusesIt) {
    script(QStringLiteral("SELECT id, title FROM shelf WHERE id = 2"));
    // With the editable box checked the result is live, so a field written through the query
    // reaches the table.
    w_->CurEditable->setChecked(true);
    w_->ExecuteSQL();
    ASSERT_TRUE(w_->CurQuery->active());
    ASSERT_TRUE(w_->CurQuery->canModify());
    w_->CurQuery->setFieldValue(0, 1, QStringLiteral("Persuasion"));
    EXPECT_EQ(scalarVia(QStringLiteral("SELECT title FROM shelf WHERE id = 2")),
              QStringLiteral("Persuasion"));

    w_->CurEditable->setChecked(false);
    w_->ExecuteSQL();
    ASSERT_TRUE(w_->CurQuery->active());
    EXPECT_FALSE(w_->CurQuery->canModify());
    // A read-only result refuses the write with a da::Error, and the table keeps the title written
    // before.
    EXPECT_THROW(w_->CurQuery->setFieldValue(0, 1, QStringLiteral("Emma")), da::Error);
    EXPECT_EQ(scalarVia(QStringLiteral("SELECT title FROM shelf WHERE id = 2")),
              QStringLiteral("Persuasion"));
}

// Reads the first column of the first row, or an empty string when the statement fails or returns
// no row; on PostgreSQL a connection under a random name is opened for the call, so the value is
// read outside the window's session.
QString ExecuteSqlTest::scalarVia(const QString &sql) {
    QSqlDatabase db;
    QString name;
    if (admin_) {
        name = QUuid::createUuid().toString();
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(host_);
        db.setPort(port_);
        db.setDatabaseName(database_);
        db.setUserName(QStringLiteral("postgres"));
        db.open();
    } else {
        db = QSqlDatabase::database(sqlite_, false);
    }
    QString value;
    {
        QSqlQuery q(db);
        if (q.exec(sql) && q.next())
            value = q.value(0).toString();
    }
    if (!name.isEmpty()) {
        db.close();
        // The local handle is emptied too, for the same reason, before the connection is removed.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    return value;
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    // The filter is installed on the widget at construction, so paints count from then on.
    explicit PaintCounter(QWidget *w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets each event through, so counting does not change what the widget
        // does.
        return false;
    }
};

TEST_P(ExecuteSqlTest, ALongStatementKeepsTheWindowPaintingTakesOnlyStopAndStopEndsIt) {
    // Both statements run until stopped: pg_sleep for ten minutes, or a recursive CTE with no end.
    script(postgres() ? QStringLiteral("SELECT pg_sleep(600)")
                      : QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                                       "FROM c) SELECT count(*) FROM c"));
    // Paints on the status bar while ExecuteSQL is still running show that events are processed
    // during the call.
    PaintCounter painted(w_->SB);
    // A click that reached the page's run button would emit clicked; none may while the statement
    // runs.
    QSignalSpy executed(w_->CurExecBtn.data(), &QToolButton::clicked);
    bool stopShown = false;
    // Once the busy bar shows, the user tries another command, then Stop.
    QTimer user;
    // The timer fires every 5 ms inside the event processing that ExecuteSQL allows, and does
    // nothing until the busy bar shows.
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (!w_->BusyShown())
            return;
        // Stopped first, so the user's clicks happen only once.
        user.stop();
        stopShown = w_->StopBtn->isEnabled();
        QTest::mouseClick(w_->CurExecBtn, Qt::LeftButton);
        QTest::keyClick(w_->CurScript, Qt::Key_F9);
        QTest::mouseClick(w_->StopBtn, Qt::LeftButton);
    });
    user.start(5);
    // Returns only after the Stop from the timer has ended the statement.
    w_->ExecuteSQL();

    EXPECT_TRUE(stopShown);
    EXPECT_EQ(executed.count(), 0) << "no other command ran meanwhile";
    EXPECT_GT(painted.paints, 0);
    EXPECT_FALSE(w_->BusyShown());
    EXPECT_FALSE(w_->StopBtn->isEnabled());
    ASSERT_FALSE(w_->CurQuery->active());
    const QStringList lines = outcomeLines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("Error \u2116 0"));
    // The two databases word a cancelled statement differently.
    EXPECT_TRUE(lines.join(QLatin1Char(' '))
                    .contains(postgres() ? QStringLiteral("canceling statement due to user request")
                                         : QStringLiteral("interrupted")))
        << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(outcomeColour(), QColor(255, 0, 0));
    EXPECT_EQ(outcomeHeight(w_->CurErrors), kOutcomeError);
    EXPECT_FALSE(resultTabShown());

    // The connection takes the next statement at once.
    script(QStringLiteral("SELECT title FROM shelf ORDER BY id"));
    w_->ExecuteSQL();
    ASSERT_TRUE(w_->CurQuery->active()) << outcomeLines().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(column(0), (QStringList{QStringLiteral("Dune"), QStringLiteral("Emma"),
                                      QStringLiteral("Ulysses")}));
}

// A million numbers: the first rows must be readable at once, while the count only arrives in the
// status bar after waitForCount.
TEST_P(ExecuteSqlTest, TheCountOfALargeResultFollowsItsFirstRows) {
    runNumbers(1000000);
    ASSERT_TRUE(w_->CurQuery->active()) << outcomeLines().join(QLatin1Char('|')).toStdString();
    // The first screenful is there; the count is not asked for yet.
    EXPECT_LT(w_->CurQuery->rowsRead(), 1000000);
    EXPECT_EQ(w_->CurQuery->valueAt(0, 0).toString(), QStringLiteral("1"));
    EXPECT_EQ(w_->SB->panelText(2), QString());
    ASSERT_NO_FATAL_FAILURE(waitForCount());
    EXPECT_EQ(w_->SB->panelText(2), QStringLiteral("1000000"));
}

TEST_P(ExecuteSqlTest, AStatementThatChangesDataRunsOnceThoughItsRowsAreCountedAndScrolled) {
    // Adds rows 4 to 300, so with the three from SetUp the table holds exactly 300 rows.
    exec(postgres() ? QStringLiteral("INSERT INTO shelf SELECT g, 'book ' || g, NULL FROM "
                                     "generate_series(4, 300) g")
                    : QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 4 UNION ALL SELECT g + 1 "
                                     "FROM s WHERE g < 300) INSERT INTO shelf SELECT g, 'book ' "
                                     "|| g, NULL FROM s"));
    // Every run appends one '+' to each title, so a title ending in "++" would prove a second run.
    script(QStringLiteral("UPDATE shelf SET title = title || '+' RETURNING id, title"));
    QSignalSpy changes(w_->DS, &da::DataSource::dataChange);
    QTest::keyClick(w_->CurScript, Qt::Key_F9);
    ASSERT_TRUE(w_->CurQuery->active()) << outcomeLines().join(QLatin1Char('|')).toStdString();
    // The count comes from the result itself, once the window is idle.
    while (w_->SB->panelText(2).isEmpty())
        ASSERT_TRUE(changes.wait(30000));
    EXPECT_EQ(w_->SB->panelText(2), QStringLiteral("300"));
    // The user goes to the last record with the keyboard, past the first screenful.
    auto *grid = w_->findChild<QTableView *>(QStringLiteral("DBGrid1"));
    ASSERT_NE(grid, nullptr);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    // Row 299 is the 300th record, reached only by reading past the first screenful.
    const QModelIndex last = grid->model()->index(299, 1);
    EXPECT_EQ(grid->currentIndex().row(), 299);
    EXPECT_TRUE(grid->model()->data(last).toString().endsWith(u'+'))
        << grid->model()->data(last).toString().toStdString();
    // The window's result is closed before the table is read on the test's own connection.
    w_->CurQuery->close();
    EXPECT_EQ(scalarVia(QStringLiteral("SELECT COUNT(*) FROM shelf WHERE title LIKE '%+'")),
              QStringLiteral("300"));
    EXPECT_EQ(scalarVia(QStringLiteral("SELECT COUNT(*) FROM shelf WHERE title LIKE '%++'")),
              QStringLiteral("0"))
        << "run once, not again for the count or the scroll";
}

// Scrolling to the end of a result of millions of rows reads past all of
// them: a long call, with the busy bar after a moment, and Stop takes the
// grid back to the rows it showed.
TEST_P(ExecuteSqlTest, StopEndsAScrollFarIntoALargeResult) {
    // Ten million rows make the scroll to the end long enough for the busy bar, and so for Stop.
    runNumbers(10000000);
    ASSERT_TRUE(w_->CurQuery->active()) << outcomeLines().join(QLatin1Char('|')).toStdString();
    ASSERT_NO_FATAL_FAILURE(waitForCount());
    auto *grid = w_->findChild<QTableView *>(QStringLiteral("DBGrid1"));
    ASSERT_TRUE(grid);
    QScrollBar *bar = grid->verticalScrollBar();
    // Lets the grid take in the rows the count added before the bar's range is read.
    QCoreApplication::processEvents(); // the grid lays out the rows the count added
    ASSERT_GT(bar->maximum(), 1000000);
    // The scroll position before the scroll, which Stop must restore each time.
    const int before = bar->value();

    // The End key on the bar, then the thumb dragged from the top to the
    // bottom of the bar and let go there.
    const std::vector<std::pair<const char *, std::function<void()>>> ways = {
        {"End key", [&] { QTest::keyClick(bar, Qt::Key_End); }},
        {"drag",
         [&] {
             // Presses on the thumb near the top of the bar, drags it to just above the bottom
             // edge and lets go there.
             const int x = bar->width() / 2;
             QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(x, bar->width() + 3));
             QTest::mouseMove(bar, QPoint(x, bar->height() - 2));
             QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(x, bar->height() - 2));
         }},
    };
    for (const auto &[name, scroll] : ways) {
        SCOPED_TRACE(name);
        // Stands for a user who presses Stop once the busy bar shows; stopped() must be true after
        // the scroll.
        StopWhenBusy user(*w_);
        scroll();
        EXPECT_TRUE(user.stopped());
        EXPECT_EQ(bar->value(), before) << "back to the rows shown before";
        EXPECT_FALSE(bar->isSliderDown());
        EXPECT_FALSE(w_->BusyShown());
        // The user's own Stop must not be reported as an error message.
        EXPECT_EQ(answers_->messages, QStringList());
        EXPECT_EQ(w_->CurQuery->textAt(0, 0), QStringLiteral("1"));
    }
}

// Ctrl+End in the grid moves the cursor to the last of millions of records,
// reading every one on the way: a long call, and a Stop leaves the grid on
// the record the cursor stayed on, ready for the next key. (A million take
// about half a second on a loaded machine: too close to the moment the busy
// bar shows.)
TEST_P(ExecuteSqlTest, StopEndsAKeyMoveFarIntoALargeResult) {
    runNumbers(5000000);
    ASSERT_TRUE(w_->CurQuery->active()) << outcomeLines().join(QLatin1Char('|')).toStdString();
    ASSERT_NO_FATAL_FAILURE(waitForCount());
    auto *grid = w_->findChild<QTableView *>(QStringLiteral("DBGrid1"));
    ASSERT_TRUE(grid);
    QCoreApplication::processEvents(); // the grid lays out the rows the count added
    grid->setFocus();
    // Moving down first puts the cursor on record 1, so keeping it there after Stop is told apart
    // from a reset to record 0.
    QTest::keyClick(grid, Qt::Key_Down);
    ASSERT_EQ(w_->CurQuery->currentRow(), 1);
    const int barBefore = grid->verticalScrollBar()->value();

    StopWhenBusy user(*w_);
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(user.stopped());
    EXPECT_FALSE(w_->BusyShown());
    EXPECT_EQ(answers_->messages, QStringList()) << "the user's own Stop is no error";
    EXPECT_EQ(w_->CurQuery->currentRow(), 1);
    EXPECT_EQ(grid->currentIndex().row(), 1) << "the grid stays on the cursor's record";
    EXPECT_EQ(grid->verticalScrollBar()->value(), barBefore);

    // The grid takes the next key at once.
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->currentIndex().row(), 2);
    EXPECT_EQ(w_->CurQuery->currentRow(), 2);
    // Record 2 holds the number 3, since the numbers start at 1.
    EXPECT_EQ(grid->model()->data(grid->currentIndex()).toString(), QStringLiteral("3"));
}

// Runs every test once per database; the name generator turns each parameter into the test name's
// suffix, and the PostgreSQL runs skip when no server is set.
INSTANTIATE_TEST_SUITE_P(Databases, ExecuteSqlTest, ::testing::Values("SQLite", "PostgreSQL"),
                         [](const auto &info) { return std::string(info.param); });

} // namespace
} // namespace velmoor::workbench::test
