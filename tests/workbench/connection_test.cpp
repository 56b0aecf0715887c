// Connecting to an alias and disconnecting again.
#include "browse_fixture.h"
#include "paradox_numbers.h"
#include "server_admin.h"
#include "workbench_fixture.h"

#include "window/app_builder.h"

#include <velmoor/dataaccess/query.h>
#include <velmoor/dataaccess/session.h>
#include <velmoor/dataaccess/table.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <QUuid>

namespace velmoor::workbench::test {
namespace {

using ConnectionTest = WorkbenchTest;

// The test server named by VELMOOR_TEST_PG ("host:port"); skipped, saying
// how to start one, when it is not set.
class PostgresConnectionTest : public WorkbenchTest {
protected:
    void SetUp() override {
        WorkbenchTest::SetUp();
        const QString server = qEnvironmentVariable("VELMOOR_TEST_PG");
        if (server.isEmpty())
            GTEST_SKIP() << "VELMOOR_TEST_PG is not set; start a server with "
                            "eval \"$(tools/pg-test-server start)\"";
        host = server.section(QLatin1Char(':'), 0, 0);
        port = server.section(QLatin1Char(':'), 1);
    }
    QString host;
    QString port;
};

// The lock key the data-access tests take for the role velmoor_pw.
constexpr int kRoleLock = 7301;

QStringList captions(const QMenu *menu) {
    QStringList texts;
    for (const QAction *a : menu->actions())
        texts << a->text();
    return texts;
}

TEST_F(ConnectionTest, ConnectsToAnSqliteAliasWithoutOpeningATableAndDisconnects) {
    const QString path = makeSqliteDatabase(QStringLiteral("lib.db"));
    writeAliases(
        QStringLiteral("[Lib]\nTYPE=SQLITE\nPATH=%1\nPASSWORD=hunter2\nPG PASSWORD=x\n").arg(path));
    store(QStringLiteral("SQL Scripts count"), QStringLiteral("2"));
    auto w = makeWindow();
    w->TableFilterEdit->setText(QStringLiteral("id>1"));

    w->ConnectBtnClick();
    ASSERT_TRUE(w->Connected()) << answers_->messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(answers_->messages.isEmpty());
    // A file-based alias has neither user nor server.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Quenmar Vendril 3.33 (User:  Server: )"));
    EXPECT_TRUE(w->TableBox->findText(QStringLiteral("books")) >= 0);
    EXPECT_TRUE(w->TableBox->findText(QStringLiteral("authors")) >= 0);
    EXPECT_EQ(w->TableBox->currentIndex(), 0);
    EXPECT_FALSE(w->Table->active()) << "connecting opens no table";
    EXPECT_EQ(w->mnConnect->text(), QStringLiteral("Disconnect           (Alt+C)"));
    EXPECT_EQ(captions(w->mnParams),
              (QStringList{QStringLiteral("TYPE=SQLITE"), QStringLiteral("PATH=") + path}))
        << "no password ever reaches the menu";
    EXPECT_TRUE(w->mnExecute->isEnabled());
    EXPECT_TRUE(w->SQLScripts->isEnabled());
    EXPECT_TRUE(w->CurExecBtn->isEnabled());
    EXPECT_TRUE(w->CurHelpBtn->isEnabled());
    for (const char *query : {"q1", "q2"})
        EXPECT_EQ(w->findChild<da::Query *>(QLatin1String(query))->databaseName(),
                  QStringLiteral("Lib"));

    w->ConnectBtnClick();
    EXPECT_FALSE(w->Connected());
    EXPECT_EQ(w->TableBox->count(), 0);
    EXPECT_TRUE(w->TableBox->currentText().isEmpty());
    EXPECT_TRUE(w->TableFilterEdit->text().isEmpty());
    EXPECT_TRUE(w->TableFindEdit->text().isEmpty());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Quenmar Vendril 3.33"));
    EXPECT_EQ(w->mnConnect->text(), QStringLiteral("Connect              (Alt+C)"));
    EXPECT_EQ(w->mnParams->actions().size(), 2) << "a disconnect keeps the parameters";
    EXPECT_FALSE(w->mnExecute->isEnabled());
    EXPECT_FALSE(w->SQLScripts->isEnabled());
    EXPECT_FALSE(w->CurExecBtn->isEnabled());

    // So the next close stores empty table texts.
    closeWindow(*w);
    EXPECT_EQ(stored(QStringLiteral("Table - Filter")).toString(), QString());
}

// What a failed connect must not change.
struct WindowLook {
    QString title;
    QString connectCaption;
    QStringList tables;
    QStringList params;
    QString queryDatabase;
    da::Database *db = nullptr;
    bool executeEnabled = false;

    explicit WindowLook(const TAppBuilder &w)
        : title(w.windowTitle()), connectCaption(w.mnConnect->text()), params(captions(w.mnParams)),
          queryDatabase(w.findChild<da::Query *>(QStringLiteral("q1"))->databaseName()),
          db(w.DB.data()), executeEnabled(w.mnExecute->isEnabled()) {
        for (int i = 0; i < w.TableBox->count(); ++i)
            tables << w.TableBox->itemText(i);
    }
    bool operator==(const WindowLook &) const = default;
};

void PrintTo(const WindowLook &l, std::ostream *os) {
    *os << l.title.toStdString() << " | " << l.connectCaption.toStdString() << " | "
        << l.params.join(u',').toStdString() << " | " << l.queryDatabase.toStdString();
}

// Each bad alias reports the database's message, leaves the window as it
// was before the click (here: after connecting to Lib and disconnecting),
// leaves no database of that alias open and creates no file.
TEST_F(ConnectionTest, TheStoredAliasIsFoundWhateverItsCaseAndTheButtonSaysWhatItDoes) {
    const QString path = makeSqliteDatabase(QStringLiteral("lib.db"));
    writeAliases(
        QStringLiteral("[Other]\nTYPE=SQLITE\nPATH=%1\n[Books]\nTYPE=SQLITE\nPATH=%1\n").arg(path));
    store(QStringLiteral("DB"), QStringLiteral("books"));
    auto w = makeWindow();
    EXPECT_EQ(w->DBBox->currentText(), QStringLiteral("Books"));
    EXPECT_EQ(w->ConnectBtn->toolTip(), QStringLiteral("Connect              (Alt+C)"));
    EXPECT_EQ(w->StopBtn->toolTip(), QStringLiteral("Stop saving data to file"));
    w->ConnectBtnClick();
    ASSERT_TRUE(w->Connected());
    EXPECT_EQ(w->ConnectBtn->toolTip(), QStringLiteral("Disconnect           (Alt+C)"));
    w->ConnectBtnClick();
    EXPECT_EQ(w->ConnectBtn->toolTip(), QStringLiteral("Connect              (Alt+C)"));
}

TEST_F(ConnectionTest, AFailedConnectReportsTheErrorAndKeepsTheWindowAsItWas) {
    const QString lib = makeSqliteDatabase(QStringLiteral("lib.db"));
    QFile text(dir_.path() + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("a shopping list, not a database\n");
    text.close();
    QFile whole(lib);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    QFile truncated(dir_.path() + QStringLiteral("/truncated.db"));
    ASSERT_TRUE(truncated.open(QIODevice::WriteOnly));
    truncated.write(whole.read(100)); // the header alone
    truncated.close();

    struct Case {
        const char *name;
        QString alias;   // the section after Lib's
        QString message; // in the error, after "ERROR!\n\r"
    };
    const Case cases[] = {
        {"no alias chosen", QString(), QStringLiteral("Database name missing")},
        {"mistyped file name",
         QStringLiteral("[Bad]\nTYPE=SQLITE\nPATH=%1/lbi.db\n").arg(dir_.path()),
         QStringLiteral("lbi.db")},
        {"database in a missing folder",
         QStringLiteral("[Bad]\nTYPE=SQLITE\nPATH=%1/missing/folder/x.db\n").arg(dir_.path()),
         QStringLiteral("x.db")},
        {"a text file", QStringLiteral("[Bad]\nTYPE=SQLITE\nPATH=%1/notes.txt\n").arg(dir_.path()),
         QStringLiteral("file is not a database")},
        {"a truncated database",
         QStringLiteral("[Bad]\nTYPE=SQLITE\nPATH=%1/truncated.db\n").arg(dir_.path()),
         QStringLiteral("database disk image is malformed")},
        {"unknown kind", QStringLiteral("[Bad]\nTYPE=ORACLE\n"), QStringLiteral("ORACLE")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeAliases(QStringLiteral("[Lib]\nTYPE=SQLITE\nPATH=%1\n").arg(lib) + c.alias);
        answers_->messages.clear();
        auto w = makeWindow();
        w->DBBox->setCurrentText(QStringLiteral("Lib"));
        w->ConnectBtnClick();
        ASSERT_TRUE(w->Connected());
        w->ConnectBtnClick();
        w->DBBox->setCurrentIndex(c.alias.isEmpty() ? -1
                                                    : w->DBBox->findText(QStringLiteral("Bad")));
        const WindowLook before(*w);
        const QString files = QDir(dir_.path()).entryList(QDir::Files | QDir::Dirs).join(u'|');

        w->ConnectBtnClick();
        EXPECT_FALSE(w->Connected());
        ASSERT_EQ(answers_->messages.size(), 1);
        EXPECT_TRUE(answers_->messages[0].startsWith(QStringLiteral("ERROR!\n\r")))
            << answers_->messages[0].toStdString();
        EXPECT_TRUE(answers_->messages[0].contains(c.message))
            << answers_->messages[0].toStdString();
        EXPECT_EQ(WindowLook(*w), before);
        EXPECT_FALSE(w->mnExecute->isEnabled());
        if (const da::Database *bad =
                da::Session::defaultSession().findDatabase(QStringLiteral("Bad"))) {
            EXPECT_FALSE(bad->connected()) << "nothing is left half-connected";
        }
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Dirs).join(u'|'), files)
            << "no file is created";
        da::Session::defaultSession().closeAll();
    }
}

TEST_F(ConnectionTest, AFolderWithADamagedFileConnectsAndNamesWhatItLeftOut) {
    const QString folder = dir_.filePath(QStringLiteral("shelf"));
    ASSERT_TRUE(QDir().mkpath(folder));
    da::test::writeParadoxNumbers(folder + QStringLiteral("/good.db"), 3);
    const QString damaged = folder + QStringLiteral("/damaged.db");
    da::test::writeParadoxNumbers(damaged, 300);
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(0x25));
        ASSERT_EQ(f.write("\xFF", 1), 1);
    }
    writeAliases(QStringLiteral("[Shelf]\nTYPE=STANDARD\nPATH=%1\n").arg(folder));
    auto w = makeWindow();
    w->ConnectBtnClick();
    ASSERT_TRUE(w->Connected()) << answers_->messages.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(w->TableBox->count(), 1);
    EXPECT_EQ(w->TableBox->itemText(0), QStringLiteral("good.db"));
    ASSERT_EQ(answers_->messages.size(), 1);
    EXPECT_TRUE(answers_->messages[0].contains(damaged)) << answers_->messages[0].toStdString();
    EXPECT_FALSE(answers_->messages[0].contains(QStringLiteral("good.db")));
}

TEST_F(ConnectionTest, TheSessionKeepsTheConnectionForTheNextWindow) {
    useSqliteAlias(QStringLiteral("Lib"));
    da::Database *first = nullptr;
    {
        auto w = makeWindow();
        w->ConnectBtnClick();
        ASSERT_TRUE(w->Connected());
        first = w->DB;
        closeWindow(*w);
    }
    da::Database *kept = da::Session::defaultSession().findDatabase(QStringLiteral("Lib"));
    ASSERT_EQ(kept, first);
    EXPECT_TRUE(kept->connected());

    auto w = makeWindow();
    EXPECT_FALSE(w->Connected()) << "a new window starts on its placeholder";
    w->ConnectBtnClick();
    EXPECT_EQ(w->DB.data(), first);
    EXPECT_TRUE(w->Connected());
}

// An empty dBASE III table with one text field, written byte by byte.
QByteArray emptyDbaseTable() {
    QByteArray header(32, '\0');
    header[0] = 0x03;      // dBASE III, no memo
    header[1] = char(124); // last update: 2024-01-01
    header[2] = header[3] = 1;
    header[8] = 32 + 32 + 1; // header length: one field and the terminator
    header[10] = 1 + 10;     // record length: the deletion flag and the field
    QByteArray field(32, '\0');
    field.replace(0, 4, "NAME");
    field[11] = 'C';
    field[16] = 10;
    return header + field + "\r\x1a";
}

// Connecting to a folder of many tables (more than any machine reads in a
// moment), or to a server that accepts and then never answers, is a long
// call: the window paints, the busy bar shows after a moment, and Stop ends
// the connect, leaving the window unconnected with the reason in a message.
TEST_F(ConnectionTest, StopEndsALongConnect) {
    QDir(dir_.path()).mkdir(QStringLiteral("many"));
    const QByteArray table = emptyDbaseTable();
    for (int i = 0; i < 3000; ++i) {
        QFile f(dir_.filePath(QStringLiteral("many/t%1.dbf").arg(i, 4, 10, QLatin1Char('0'))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(table);
    }
    const da::test::SilentListener server;
    writeAliases(QStringLiteral("[Many]\nTYPE=STANDARD\nPATH=%1\n"
                                "[Silent]\nTYPE=POSTGRESQL\nSERVER NAME=127.0.0.1\nPORT=%2\n"
                                "DATABASE NAME=books\nUSER NAME=me\nCONNECT TIMEOUT=600\n")
                     .arg(dir_.filePath("many"))
                     .arg(server.port()));
    auto w = makeWindow();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    for (const QString &alias : {QStringLiteral("Many"), QStringLiteral("Silent")}) {
        SCOPED_TRACE(alias.toStdString());
        answers_->messages.clear();
        w->DBBox->setCurrentIndex(w->DBBox->findText(alias));
        StopWhenBusy user(*w);
        w->ConnectBtnClick();
        EXPECT_TRUE(user.stopped());
        EXPECT_FALSE(w->Connected());
        EXPECT_EQ(w->TableBox->count(), 0);
        ASSERT_EQ(answers_->messages.size(), 1);
        EXPECT_TRUE(answers_->messages[0].contains(QStringLiteral("was stopped")))
            << answers_->messages[0].toStdString();
        EXPECT_FALSE(w->BusyShown());
    }
}

TEST_F(PostgresConnectionTest, ConnectsToThePostgresTestServer) {
    writeAliases(QStringLiteral("[Server]\nTYPE=POSTGRESQL\nSERVER NAME=%1\nPORT=%2\n"
                                "DATABASE NAME=postgres\nUSER NAME=postgres\n")
                     .arg(host, port));
    auto w = makeWindow();
    w->ConnectBtnClick();
    ASSERT_TRUE(w->Connected()) << answers_->messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Quenmar Vendril 3.33 (User: postgres Server: ") +
                                    host + QLatin1Char(')'));
    EXPECT_GT(w->TableBox->count(), 0) << "at least the system catalog";
    EXPECT_FALSE(w->Table->active());
    EXPECT_EQ(answers_->loginRequests, 0) << "a trusted user needs no login";
    w->ConnectBtnClick();
    EXPECT_FALSE(w->Connected());
    EXPECT_EQ(w->TableBox->count(), 0);
}

TEST_F(PostgresConnectionTest, AServerThatWantsAPasswordAsksThroughTheLoginDialog) {
    const QString secret = QUuid::createUuid().toString(QUuid::Id128);
    // No password file of the user may answer for the dialog.
    qputenv("PGPASSFILE", (dir_.path() + QStringLiteral("/no-pgpass")).toLocal8Bit());
    // The role is shared with the data-access tests, which may run at the
    // same time: hold the server-wide lock they take for it.
    ServerAdmin admin(host, port.toInt());
    ASSERT_TRUE(admin.run(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(kRoleLock)));
    // The test server always asks this role for its password.
    ASSERT_TRUE(admin.run(QStringLiteral("DO $$ BEGIN CREATE ROLE velmoor_pw LOGIN; EXCEPTION "
                                         "WHEN duplicate_object THEN NULL; END $$")));
    ASSERT_TRUE(admin.run(QStringLiteral("ALTER ROLE velmoor_pw PASSWORD '%1'").arg(secret)));
    writeAliases(QStringLiteral("[Guarded]\nTYPE=POSTGRESQL\nSERVER NAME=%1\nPORT=%2\n"
                                "DATABASE NAME=postgres\nUSER NAME=velmoor_pw\n")
                     .arg(host, port));
    auto w = makeWindow();
    const QString title = w->windowTitle();

    w->ConnectBtnClick(); // the user cancels the login
    EXPECT_EQ(answers_->loginRequests, 1);
    EXPECT_FALSE(w->Connected());
    ASSERT_EQ(answers_->messages.size(), 1);
    EXPECT_TRUE(answers_->messages[0].startsWith(QStringLiteral("ERROR!\n\r")));
    EXPECT_EQ(w->windowTitle(), title);

    answers_->loginAnswer = LoginAnswer{QStringLiteral("velmoor_pw"), secret};
    w->ConnectBtnClick();
    EXPECT_TRUE(w->Connected()) << answers_->messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(w->windowTitle().contains(QStringLiteral("(User: velmoor_pw Server: ")));
    for (const QAction *a : w->mnParams->actions())
        EXPECT_FALSE(a->text().contains(secret));
}

} // namespace
} // namespace velmoor::workbench::test
