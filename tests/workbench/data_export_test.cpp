// "Save data to file": the export file byte for byte, Stop, failures that
// keep what was written, and the commands held while an export runs.
#include "browse_fixture.h"

#include "kit/status_panels.h"
#include "window/app_builder.h"

#include <velmoor/dataaccess/query.h>
#include <velmoor/dataaccess/table.h>

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace velmoor::workbench::test {
namespace {

const QString kExportFailed = QStringLiteral("Ошибка экспорта в файл !!!");

class DataExportTest : public BrowseTest {
protected:
    // Exports what DS shows to path through the window's own command.
    void exportTo(const QString &path) {
        // The queued path is what the save dialog hands back as the chosen file. Every test reads
        // the file right after this call, so the call must return only once the export has ended,
        // whether it completed, stopped or failed.
        answers_->fileAnswers.push_back(path);
        // With no answer queued, the same click is a cancelled dialog, as
        // CancellingTheDialogWritesNothing relies on.
        w->Guarded([this] { w->SaveDataBtnClick(); });
    }
    // n rows (id, label) in table big: label is "row <id>".
    void makeBig(int n) {
        // Rows get ids 1..n and labels "row <id>", so bigLines can rebuild the exact text of any
        // leading run of the export.
        exec(QStringLiteral("CREATE TABLE big (id integer PRIMARY KEY, label varchar(40))"));
        // PostgreSQL fills the table with generate_series and SQLite with a recursive count from 1
        // to n. Both give the same rows; for example, n = 3 gives (1,'row 1'), (2,'row 2'),
        // (3,'row 3').
        exec(postgres() ? QStringLiteral("INSERT INTO big SELECT g, 'row ' || g "
                                         "FROM generate_series(1, %1) g")
                              .arg(n)
                        : QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 "
                                         "FROM s WHERE g < %1) INSERT INTO big SELECT g, 'row ' || "
                                         "g FROM s")
                              .arg(n));
    }
    // Gives the expected lines for ids from..to inclusive, tab-separated and CRLF-terminated. For
    // example, bigLines(8, 9) is "8\trow 8\r\n9\trow 9\r\n". An empty range (from > to) gives an
    // empty array.
    static QByteArray bigLines(int from, int to) {
        QByteArray text;
        for (int i = from; i <= to; ++i)
            text += QByteArray::number(i) + "\trow " + QByteArray::number(i) + "\r\n";
        return text;
    }
    // Runs a query on SQL page 1 whose rows come at once and whose count
    // takes seconds.
    void runSlowCount() {
        // PCChange is called by hand after setting the index, so that CurScript and CurQuery
        // belong to page 1 before they are used.
        w->PC->setCurrentIndex(1);
        w->PCChange();
        ASSERT_TRUE(w->CurScript);
        // Both scripts yield 100,000,000 rows: PostgreSQL pairs 10,000 a values with 10,000 b
        // values, and SQLite counts to 100,000,000. The first rows come quickly, but counting them
        // all takes seconds, which leaves time for a stop or a close.
        w->CurScript->setText(
            postgres() ? QStringLiteral("SELECT a * 10000 + b FROM generate_series(0, 9999) a, "
                                        "generate_series(1, 10000) b")
                       : QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                                        "FROM c WHERE x < 100000000) SELECT x FROM c"));
        w->ExecuteSQL();
        // The error pane's text goes into the failure message, so a rejected script shows why.
        ASSERT_TRUE(w->CurQuery->active()) << w->CurErrors->toPlainText().toStdString();
    }
    // The window is back to idle after an export, however it ended.
    void expectIdle() {
        // Everything the export changes while running (see the Stop test) must be back after any
        // ending: not running, Stop off, panel 4 empty, bar at 0, and page control, buttons and
        // table controls enabled.
        EXPECT_FALSE(w->ExportRunning());
        EXPECT_FALSE(w->StopBtn->isEnabled());
        EXPECT_EQ(w->SB->panelText(4), QString());
        EXPECT_EQ(w->PB->value(), 0);
        EXPECT_TRUE(w->PC->isEnabled());
        EXPECT_TRUE(w->ConnectBtn->isEnabled());
        EXPECT_TRUE(w->RefreshBtn->isEnabled());
        EXPECT_TRUE(w->SaveDataBtn->isEnabled());
        EXPECT_FALSE(w->Table->controlsDisabled());
    }
};

// Describes one scenario: the statements that build the table, the table to pick, an optional
// filter, and the exact bytes the file must hold.
struct FileCase {
    const char *name;
    // Both placeholders are replaced per database kind from memoType() and blobType() before the
    // statement runs.
    QStringList setup; // %M: memo type, %B: binary type
    QString table;
    QString filter;
    QByteArray expected;
};

TEST_P(DataExportTest, WritesTheShownDataSetByteForByte) {
    // The length is given because the five bytes start with a NUL; a plain C string would end at
    // that first byte.
    const QByteArray blob("\x00\xff\r\n\t", 5);
    // The expected bytes show the format. The first line holds the field names, fields are split
    // by tabs, and each record ends with CRLF. A NULL is written as nothing, values are not quoted
    // or escaped, and a line break or tab inside a value goes out as it is.
    const std::vector<FileCase> cases = {
        {"three fields, a null gives nothing",
         {QStringLiteral("CREATE TABLE abc (\"A\" integer, \"B\" varchar(5), \"C\" varchar(5))"),
          QStringLiteral("INSERT INTO abc VALUES (1, 'x', NULL)"),
          QStringLiteral("INSERT INTO abc VALUES (2, 'y', 'z')")},
         QStringLiteral("abc"),
         {},
         "A\tB\tC\r\n1\tx\t\r\n2\ty\tz\r\n"},
        {"a memo with a line break splits its record; no quoting",
         {QStringLiteral("CREATE TABLE notes (id integer, body %M)"),
          QStringLiteral("INSERT INTO notes VALUES (7, 'first\nsecond \"q\"\tt')")},
         QStringLiteral("notes"),
         {},
         "id\tbody\r\n7\tfirst\nsecond \"q\"\tt\r\n"},
        {"an empty data set gives the header alone",
         {QStringLiteral("CREATE TABLE empty_set (a integer, b %M)")},
         QStringLiteral("empty_set"),
         {},
         "a\tb\r\n"},
        {"a filter leaving two of ten",
         {QStringLiteral("CREATE TABLE ten (n integer)"),
          QStringLiteral("INSERT INTO ten VALUES (1),(2),(3),(4),(5),(6),(7),(8),(9),(10)")},
         QStringLiteral("ten"),
         QStringLiteral("n > 8"),
         "n\r\n9\r\n10\r\n"},
        {"binary as its raw bytes, UTF-8 text without a byte-order mark",
         {QStringLiteral("CREATE TABLE bin (t varchar(10), b %B)"),
          QStringLiteral("INSERT INTO bin VALUES ('Ärger', %1)")
              .arg(postgres() ? QStringLiteral("'\\x00ff0d0a09'::bytea")
                              : QStringLiteral("X'00FF0D0A09'"))},
         QStringLiteral("bin"),
         {},
         QByteArray("t\tb\r\n\xc3\x84rger\t") + blob + "\r\n"},
    };
    // Every table is created before the window connects, so one connection serves all cases.
    for (const auto &c : cases)
        for (QString s : c.setup)
            exec(s.replace(QStringLiteral("%M"), memoType())
                     .replace(QStringLiteral("%B"), blobType()));
    connectWindow();
    // The cases run one after another in the same window, each writing its own file named after
    // its table; for example, ten writes ten.dat.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        chooseTable(c.table);
        if (!c.filter.isEmpty()) {
            w->TableFilterEdit->setText(c.filter);
            w->SetFilter();
        }
        const QString path = file(c.table + QStringLiteral(".dat"));
        exportTo(path);
        // A successful export shows no message at all.
        EXPECT_EQ(answers_->messages, QStringList());
        EXPECT_EQ(readAll(path), c.expected);
        expectIdle();
        // Leaving the filter on would apply "n > 8" to the next table, which has no column n.
        if (!c.filter.isEmpty())
            w->SetFilter(); // drops it again for the next table
    }
    EXPECT_EQ(w->SaveDialog.filterIndex, 4);
}

TEST_P(DataExportTest, ReplacesAFileRemembersItsFolderAndLeavesTheCursorOnTheLast) {
    makeBig(5);
    connectWindow();
    chooseTable(QStringLiteral("big"));
    const QString path = file(QStringLiteral("out.dat"));
    {
        // A 100,000-byte file of 'x' far outgrows the new output, so any leftover tail would show
        // in the comparison if the file were not truncated.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100000, 'x'));
    }
    exportTo(path);
    EXPECT_EQ(readAll(path), "id\tlabel\r\n" + bigLines(1, 5));
    // After the last record the cursor stays on record 5, not back on the first.
    EXPECT_EQ(w->Table->recNo(), 5);
    // A successful export remembers the file's folder both as LastDir and as the open dialog's
    // starting folder.
    EXPECT_EQ(w->LastDir, dir_.path());
    EXPECT_EQ(w->OpenDialog.initialDir, dir_.path());
    EXPECT_TRUE(answers_->questions.isEmpty()) << "no overwrite question";
}

TEST_P(DataExportTest, ExportsTheResultOfAnSqlPage) {
    makeBig(20);
    connectWindow();
    w->PC->setCurrentIndex(1);
    w->PCChange();
    ASSERT_TRUE(w->CurQuery);
    // The page query yields ids 1..10, and the filter narrows them to 8, 9 and 10. The file must
    // follow this filtered result, not the whole table.
    w->CurQuery->setSqlText(QStringLiteral("SELECT id, label FROM big WHERE id <= 10 ORDER BY id"));
    w->CurQuery->open();
    w->CurFilterEdit->setText(QStringLiteral("id > 7"));
    w->SetFilter();
    const QString path = file(QStringLiteral("result.dat"));
    exportTo(path);
    EXPECT_EQ(readAll(path), "id\tlabel\r\n" + bigLines(8, 10));
}

TEST_P(DataExportTest, StopEndsAtARecordBoundaryAndHoldsTheOtherCommandsMeanwhile) {
    makeBig(3000);
    connectWindow();
    chooseTable(QStringLiteral("big"));
    w->TableBox->setCurrentIndex(w->TableBox->findText(QStringLiteral("big")));
    bool checked = false;
    // Once 500 records are out, a click on Stop arrives through the event
    // loop the export runs; before it, the commands that would disturb the
    // export are tried.
    QObject::connect(w->PB, &QProgressBar::valueChanged, w.get(), [&](int value) {
        // checked keeps the handler to a single run, since valueChanged goes on firing past 500.
        if (value < 500 || checked)
            return;
        checked = true;
        EXPECT_TRUE(w->ExportRunning());
        EXPECT_TRUE(w->StopBtn->isEnabled());
        EXPECT_EQ(w->SB->panelText(4), QStringLiteral("Saving: "));
        EXPECT_FALSE(w->PC->isEnabled());
        EXPECT_FALSE(w->mnRefresh->isEnabled());
        EXPECT_FALSE(w->ConnectBtn->isEnabled());
        EXPECT_FALSE(w->mnExecute->isEnabled());
        // singleShot defers the calls and the Stop click, so they come as events the export's loop
        // handles, not from within the valueChanged emission.
        QTimer::singleShot(0, w.get(), [&] {
            // Reached by keys these do nothing at all.
            w->PC->setCurrentIndex(1);
            w->PCChange();
            w->ConnectBtnClick();
            w->TableBoxChange();
            w->RefreshData();
            w->SetFilter();
            w->EmptyTableBtnClick();
            w->SaveDataBtnClick();
            // None of the calls had an effect. Page 0 is still current, the connection and table
            // stay open, no filter was set, and no question was asked, not even by
            // EmptyTableBtnClick.
            EXPECT_EQ(w->PC->currentIndex(), 0);
            EXPECT_TRUE(w->Connected());
            EXPECT_TRUE(w->Table->active());
            EXPECT_EQ(w->TableFilterBtn->text(), QStringLiteral("SET FILTER"));
            EXPECT_TRUE(answers_->questions.isEmpty());
            w->StopBtn->click();
        });
    });
    const QString path = file(QStringLiteral("stopped.dat"));
    exportTo(path);
    ASSERT_TRUE(checked);
    EXPECT_EQ(answers_->messages, QStringList()) << "a stop is silent";
    const QByteArray text = readAll(path);
    // The header line is not counted. For example, "id\tlabel\r\n1\trow 1\r\n2\trow 2\r\n" holds 3
    // CRLFs, so written is 2.
    const int written = int(text.count("\r\n")) - 1;
    // The stop comes once the bar reads 500, and 498 leaves a margin for records counted around
    // the bar's update. Fewer than 3000 shows the export ended early.
    EXPECT_GE(written, 498);
    EXPECT_LT(written, 3000);
    EXPECT_EQ(text, "id\tlabel\r\n" + bigLines(1, written));
    // For example, 731 records written leaves recNo at 732.
    EXPECT_EQ(w->Table->recNo(), written + 1) << "the cursor on the first record not written";
    expectIdle();
    EXPECT_EQ(w->PC->currentIndex(), 0);
    // On page 0 the SQL menu was disabled before the export, and it must not be switched on when
    // the held commands come back.
    EXPECT_FALSE(w->mnSQL->menuAction()->isEnabled()) << "enabled states come back as they were";
}

TEST_P(DataExportTest, StopWhileTheCountIsAwaitedEndsTheExportQuietly) {
    connectWindow();
    ASSERT_NO_FATAL_FAILURE(runSlowCount());
    // Its stopped() must be true afterwards, which shows the stop came while the export waited for
    // the count.
    StopWhenBusy user(*w);
    const QString path = file(QStringLiteral("out.txt"));
    exportTo(path);

    EXPECT_TRUE(user.stopped());
    EXPECT_EQ(answers_->messages, QStringList()) << "a stop is no failure";
    // The count never finished, so not even the header reached the file.
    EXPECT_EQ(readAll(path), QByteArray()) << "nothing was written before the count";
    expectIdle();
    w->CurQuery->close(); // ends the count still running
}

// Only a regular file or a new name is written. A FIFO without a reader
// must not hold the window in its open; a device, a folder or a link to
// nothing is refused before anything is written through it.
TEST_P(DataExportTest, ATargetThatIsNoRegularFileIsRefusedAtOnce) {
    makeBig(3);
    connectWindow();
    chooseTable(QStringLiteral("big"));
    const QString fifo = file(QStringLiteral("pipe"));
    // Creates a FIFO readable and writable by the owner only. Opening it for writing blocks while
    // no reader exists, so a blocking open would hang the test.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString dangling = file(QStringLiteral("dangling.dat"));
    const QString pointedAt = file(QStringLiteral("made-through-the-link.dat"));
    // The link points at a file that does not exist yet; writing through the link would create it,
    // which the last check rules out.
    ASSERT_TRUE(QFile::link(pointedAt, dangling));
    QDir(dir_.path()).mkdir(QStringLiteral("folder"));
    const struct {
        const char *name;
        QString path;
    } cases[] = {
        {"a FIFO without a reader", fifo},
        {"a device", QStringLiteral("/dev/full")},
        {"a folder", file(QStringLiteral("folder"))},
        {"a link to nothing", dangling},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        answers_->messages.clear();
        // A known LastDir shows that a refused target leaves the remembered folder unchanged.
        w->LastDir = QStringLiteral("/before");
        exportTo(c.path);
        // Exactly one message is expected per target, beginning with "Cannot create file " and the
        // path.
        ASSERT_EQ(answers_->messages.size(), 1);
        EXPECT_TRUE(
            answers_->messages[0].startsWith(QStringLiteral("Cannot create file ") + c.path))
            << answers_->messages[0].toStdString();
        EXPECT_EQ(w->LastDir, QStringLiteral("/before"));
        expectIdle();
    }
    // The dangling link was never followed, so its target was never created.
    EXPECT_FALSE(QFile::exists(pointedAt));
}

// A file that may not grow past a limit fails its writes the way a full
// disk does, after some lines went out: those stay.
TEST_P(DataExportTest, AFailedWriteKeepsTheLinesWrittenBeforeIt) {
    makeBig(150000); // about 2.6 MB of text, more than one block of writes
    connectWindow();
    chooseTable(QStringLiteral("big"));
    const QString path = file(QStringLiteral("limited.dat"));
    // The limit is 1,228,800 bytes, above the 1 MiB the test expects kept and well below the full
    // output.
    const rlim_t limit = 1200 * 1024;
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // A write past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write fails with an error instead, like a full disk.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = limit;
    // Only the soft limit is lowered, so it can be raised back to its old value afterwards.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    exportTo(path);
    // Limit and handler are restored right after the export, before any check, so later tests run
    // with the old settings.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(answers_->messages, QStringList{kExportFailed});
    const QByteArray text = readAll(path);
    EXPECT_GE(text.size(), 1024 * 1024) << "the first block stays";
    EXPECT_LE(text.size(), qsizetype(limit));
    // The block that did not fit went out in part; the file is cut back to
    // the last whole record of it, never half a record.
    const int written = int(text.count("\r\n")) - 1;
    EXPECT_EQ(text, "id\tlabel\r\n" + bigLines(1, written));
    // A record here is at most 19 bytes ("150000\trow 150000\r\n"), so cutting back to a whole
    // record loses far less than 100 bytes.
    EXPECT_GT(text.size(), qsizetype(limit) - 100) << "the part that fitted stays";
    expectIdle();
}

// Closing the window (as the window manager does) during an export stops
// it as Stop does, keeping the lines written, and then closes the window;
// so does a close while the export still waits for the count.
TEST_P(DataExportTest, ClosingTheWindowStopsTheExportThenCloses) {
    makeBig(3000);
    connectWindow();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    chooseTable(QStringLiteral("big"));
    // Sends a QCloseEvent to the native window, as a window manager close would, rather than
    // calling close() on the widget.
    const auto closeByWindowManager = [this] {
        QCloseEvent event;
        QCoreApplication::sendEvent(w->windowHandle(), &event);
    };
    bool closed = false;
    QObject::connect(w->PB, &QProgressBar::valueChanged, w.get(), [&](int value) {
        if (value < 500 || closed)
            return;
        closed = true;
        // The close is deferred so that it arrives through the loop the export runs.
        QTimer::singleShot(0, w.get(), closeByWindowManager);
    });
    const QString path = file(QStringLiteral("closed-window.dat"));
    exportTo(path);
    ASSERT_TRUE(closed);
    EXPECT_EQ(answers_->messages, QStringList()) << "stopped, not failed";
    const QByteArray text = readAll(path);
    const int written = int(text.count("\r\n")) - 1;
    EXPECT_GE(written, 498);
    EXPECT_LT(written, 3000) << "the export did not run on hidden";
    EXPECT_EQ(text, "id\tlabel\r\n" + bigLines(1, written));
    EXPECT_FALSE(w->ExportRunning());
    EXPECT_FALSE(w->isVisible()) << "closed once the export ended";
    EXPECT_TRUE(isStored(QStringLiteral("DB"))) << "the close handling ran";
}

TEST_P(DataExportTest, ClosingTheWindowWhileTheCountIsAwaitedStopsThenCloses) {
    connectWindow();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    ASSERT_NO_FATAL_FAILURE(runSlowCount());
    // Once the wait shows its busy bar, the window manager closes the window.
    QTimer look;
    bool closed = false;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (!w->BusyShown())
            return;
        look.stop();
        closed = true;
        QCloseEvent event;
        QCoreApplication::sendEvent(w->windowHandle(), &event);
    });
    // The timer is started before exportTo, so its timeouts are handled by the loop the export
    // waits in.
    look.start(5);
    const QString path = file(QStringLiteral("out.txt"));
    exportTo(path);
    EXPECT_TRUE(closed);
    EXPECT_EQ(answers_->messages, QStringList()) << "stopped, not failed";
    EXPECT_EQ(readAll(path), QByteArray());
    EXPECT_FALSE(w->isVisible()) << "closed once the export ended";
    w->CurQuery->close(); // ends the count still running
}

TEST_P(DataExportTest, ADataSetClosedUnderTheExportEndsItAndKeepsWholeLines) {
    makeBig(3000);
    connectWindow();
    chooseTable(QStringLiteral("big"));
    bool closed = false;
    QObject::connect(w->PB, &QProgressBar::valueChanged, w.get(), [&](int value) {
        // Closing the table at 300 takes away the data set being read. Unlike Stop, this ends as a
        // failure with kExportFailed, yet only whole lines stay in the file.
        if (value >= 300 && !closed) {
            closed = true;
            QTimer::singleShot(0, w.get(), [&] { w->Table->close(); });
        }
    });
    const QString path = file(QStringLiteral("closed.dat"));
    exportTo(path);
    ASSERT_TRUE(closed);
    EXPECT_EQ(answers_->messages, QStringList{kExportFailed});
    const QByteArray text = readAll(path);
    const int written = int(text.count("\r\n")) - 1;
    // The same two-record margin as in the Stop test, here below 300.
    EXPECT_GE(written, 298);
    EXPECT_EQ(text, "id\tlabel\r\n" + bigLines(1, written));
    EXPECT_FALSE(w->ExportRunning());
    EXPECT_FALSE(w->StopBtn->isEnabled());
    EXPECT_TRUE(w->PC->isEnabled());
}

TEST_P(DataExportTest, AFileThatCannotBeCreatedChangesNothing) {
    makeBig(3);
    connectWindow();
    chooseTable(QStringLiteral("big"));
    w->LastDir = QStringLiteral("/before");
    // The folder does not exist, so creating the file fails before anything is written.
    exportTo(file(QStringLiteral("no/such/folder/x.dat")));
    ASSERT_EQ(answers_->messages.size(), 1);
    EXPECT_TRUE(answers_->messages[0].startsWith(QStringLiteral("Cannot create file")));
    EXPECT_EQ(w->LastDir, QStringLiteral("/before"));
    expectIdle();
}

TEST_P(DataExportTest, CancellingTheDialogWritesNothing) {
    makeBig(3);
    connectWindow();
    chooseTable(QStringLiteral("big"));
    w->Guarded([this] { w->SaveDataBtnClick(); }); // no answer queued: cancel
    EXPECT_TRUE(answers_->messages.isEmpty());
    // LastDir is still "c:"; a cancelled dialog does not touch it.
    EXPECT_EQ(w->LastDir, QStringLiteral("c:"));
    expectIdle();
}

// The bar itself stays hidden; the last panel shows its image.
TEST_F(WorkbenchTest, TheProgressPanelShowsTheHiddenBar) {
    auto w = makeWindow();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    // The status bar holds six labels as direct children; the last one is the progress panel.
    const QList<QLabel *> panels = w->SB->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(panels.size(), 6);
    QLabel *last = panels.last();
    // update() followed by processEvents() lets the repaint happen before the panel's area is
    // grabbed.
    const auto panelImage = [&] {
        w->SB->update();
        QCoreApplication::processEvents();
        return w->SB->grab(last->geometry()).toImage();
    };
    w->PB->setMaximum(10);
    w->PB->setValue(0);
    const QImage empty = panelImage();
    w->PB->setValue(10);
    const QImage full = panelImage();
    // The empty and full bars must give different images, so the panel paints the bar's value even
    // though PB stays hidden.
    EXPECT_NE(empty, full);
    EXPECT_TRUE(w->PB->isHidden());
}

// Each DataExportTest runs once on SQLite and once on PostgreSQL; postgres(), memoType() and
// blobType() pick the SQL for the kind.
INSTANTIATE_TEST_SUITE_P(Kinds, DataExportTest,
                         ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL), kindName);

} // namespace
} // namespace velmoor::workbench::test
