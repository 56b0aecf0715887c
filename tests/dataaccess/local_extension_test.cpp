// The local table modules as a loadable SQLite extension, driven through
// the sqlite3 shell as its user drives it: .load, local_folder, queries.
// The shell has no Qt application object, and its SQLite is the system's.
#include "dbase_fixture.h"
#include "paradox_numbers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmoor::da::test {
namespace {

// "Книга" in Windows-1251 and in DOS 866.
constexpr const char *kBook1251 = "\xCA\xED\xE8\xE3\xE0";
constexpr const char *kBook866 = "\x8A\xAD\xA8\xA3\xA0";

struct ShellRun {
    QString out;
    QString err;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int exitCode = -1;
};

class LocalExtension : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStringLiteral(VELMOOR_SQLITE3_SHELL).isEmpty())
            GTEST_SKIP() << "no sqlite3 shell was found when the build was configured, so the "
                            "extension is not tried in one";
        ASSERT_TRUE(dir.isValid());
    }

    // The sqlite3 shell on a database in memory: the extension loaded, then
    // `script`. The shell's system code page is `codePage`.
    ShellRun run(const QString &script, const QString &codePage = QStringLiteral("CP1251")) {
        QProcess shell;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VELMOOR_CODEPAGE"), codePage);
        if (!QStringLiteral(VELMOOR_SHELL_PRELOAD).isEmpty())
            environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VELMOOR_SHELL_PRELOAD));
        shell.setProcessEnvironment(environment);
        shell.start(QStringLiteral(VELMOOR_SQLITE3_SHELL),
                    {QStringLiteral("-batch"), QStringLiteral(":memory:")});
        const QString load = QStringLiteral(".load '%1'\n").arg(VELMOOR_LOCAL_EXTENSION);
        shell.write((load + script).toUtf8());
        shell.closeWriteChannel();
        ShellRun result;
        if (!shell.waitForFinished(60000)) {
            ADD_FAILURE() << "the shell did not finish";
            shell.kill();
            shell.waitForFinished();
            return result;
        }
        result.out = QString::fromUtf8(shell.readAllStandardOutput());
        result.err = QString::fromUtf8(shell.readAllStandardError());
        result.status = shell.exitStatus();
        result.exitCode = shell.exitCode();
        return result;
    }

    // The SQL string literal of a path in the folder (the folder itself for
    // an empty name).
    QString literal(const QString &name = {}) const {
        QString path = name.isEmpty() ? dir.path() : dir.filePath(name);
        return u'\'' + path.replace(u'\'', QStringLiteral("''")) + u'\'';
    }

    // books.dbf: TITLE "Книга" (in `bytes`, of code page `codePage`) and
    // "Latin", N 1 and 2.
    void writeBooks(const char *codePage, const char *bytes) {
        writeDbaseTable(dir.filePath(QStringLiteral("books.dbf")), codePage,
                        {{"TITLE", 'C', 20, 0}, {"N", 'N', 6, 0}}, [&](DBFHandle h) {
                            DBFWriteStringAttribute(h, 0, 0, bytes);
                            DBFWriteIntegerAttribute(h, 0, 1, 1);
                            DBFWriteStringAttribute(h, 1, 0, "Latin");
                            DBFWriteIntegerAttribute(h, 1, 1, 2);
                        });
    }

    QTemporaryDir dir;
};

// The folder's dBASE and Paradox files are tables named by their file
// names, in temp; a second call makes them again; a file is also a table of
// its own through its module.
TEST_F(LocalExtension, AFoldersDbaseAndParadoxFilesJoinInTheShell) {
    writeBooks("LDID/201", kBook1251);
    writeParadoxNumbers(dir.filePath(QStringLiteral("numbers.db")), 3);
    const ShellRun shell =
        run(QStringLiteral("SELECT local_folder(%1);\n"
                           "SELECT local_folder(%1);\n"
                           "SELECT b.TITLE, p.TITLE FROM \"books.dbf\" AS b\n"
                           "  JOIN \"numbers.db\" AS p ON p.N = b.N ORDER BY b.N;\n"
                           "SELECT group_concat(name) FROM (SELECT name FROM temp.sqlite_schema\n"
                           "  ORDER BY name);\n"
                           "CREATE VIRTUAL TABLE temp.p USING velmoor_paradox(%2);\n"
                           "SELECT sum(N) FROM p;\n")
                .arg(literal(), literal(QStringLiteral("numbers.db"))));
    EXPECT_EQ(shell.err, QString());
    EXPECT_EQ(shell.out, QStringLiteral("2\n2\nКнига|row 1\nLatin|row 2\n"
                                        "books.dbf,numbers.db\n6\n"));
    EXPECT_EQ(shell.status, QProcess::NormalExit);
    EXPECT_EQ(shell.exitCode, 0);
}

// Without a Qt application object, text is read in the file's own code
// page, else in the one given to local_folder, else in the system's.
TEST_F(LocalExtension, TextIsReadInTheFilesCodePage) {
    const struct {
        const char *name;
        const char *fileCodePage; // shapelib's; "" names none
        const char *bytes;
        const char *argument; // local_folder's second argument
        const char *system;
    } cases[] = {
        {"the file's", "LDID/201", kBook1251, "", "CP866"},
        {"the call's", "", kBook866, ", 'CP866'", "CP1251"},
        {"the system's", "", kBook866, "", "CP866"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeBooks(c.fileCodePage, c.bytes);
        const ShellRun shell = run(QStringLiteral("SELECT local_folder(%1%2);\n"
                                                  "SELECT TITLE FROM \"books.dbf\" ORDER BY N;\n")
                                       .arg(literal(), QLatin1String(c.argument)),
                                   QLatin1String(c.system));
        EXPECT_EQ(shell.err, QString());
        EXPECT_EQ(shell.out, QStringLiteral("1\nКнига\nLatin\n"));
        ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("books.dbf"))));
    }
}

// A call the extension cannot carry out fails that statement with a message
// that says why, and so does a call from a view, which could read and write
// files for whoever made the database; the shell goes on with the next one.
TEST_F(LocalExtension, ABadCallFailsWithAClearMessage) {
    writeBooks("LDID/201", kBook1251);
    const struct {
        QString statements;
        QString message;
    } cases[] = {
        {QStringLiteral("SELECT local_folder(%1);").arg(literal(QStringLiteral("missing"))),
         QStringLiteral("Folder %1 does not exist")
             .arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("missing"))))},
        {QStringLiteral("SELECT local_folder(%1);").arg(literal(QStringLiteral("books.dbf"))),
         QStringLiteral("does not exist")},
        {QStringLiteral("SELECT local_folder('');"),
         QStringLiteral("local_folder takes the path of a folder")},
        {QStringLiteral("SELECT local_folder(NULL);"),
         QStringLiteral("local_folder takes the path of a folder")},
        {QStringLiteral("SELECT local_folder(%1, 'NO-SUCH');").arg(literal()),
         QStringLiteral("no code page known here: NO-SUCH")},
        {QStringLiteral("CREATE VIEW v AS SELECT local_folder(%1) AS n;\nSELECT n FROM v;")
             .arg(literal()),
         QStringLiteral("unsafe use of local_folder()")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.statements.toStdString());
        const ShellRun shell = run(c.statements + QStringLiteral("\nSELECT 'next';\n"));
        EXPECT_TRUE(shell.err.contains(c.message)) << shell.err.toStdString();
        EXPECT_EQ(shell.out, QStringLiteral("next\n"));
        EXPECT_EQ(shell.status, QProcess::NormalExit);
    }
}

// The views and triggers of a database reach no file through the modules:
// someone else's database file could otherwise read or overwrite files of
// whoever opens it. The table itself, used directly, reads and deletes.
TEST_F(LocalExtension, AViewOrTriggerOfTheDatabaseCannotReachAFile) {
    writeBooks("LDID/201", kBook1251);
    QFile file(dir.filePath(QStringLiteral("books.dbf")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    const ShellRun shell =
        run(QStringLiteral("CREATE VIRTUAL TABLE main.b USING velmoor_dbase(%1);\n"
                           "CREATE VIEW v AS SELECT * FROM b;\n"
                           "SELECT count(*) FROM v;\n"
                           "CREATE TABLE x(a);\n"
                           "CREATE TRIGGER t AFTER INSERT ON x BEGIN DELETE FROM b; END;\n"
                           "INSERT INTO x VALUES (1);\n"
                           "SELECT count(*) FROM b;\n")
                .arg(literal(QStringLiteral("books.dbf"))));
    EXPECT_EQ(shell.err.count(QStringLiteral("unsafe use of virtual table \"b\"")), 2)
        << shell.err.toStdString();
    EXPECT_EQ(shell.out, QStringLiteral("2\n"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();
    const ShellRun direct =
        run(QStringLiteral("CREATE VIRTUAL TABLE main.b USING velmoor_dbase(%1);\n"
                           "DELETE FROM b WHERE N = 1;\n"
                           "SELECT count(*) FROM b;\n")
                .arg(literal(QStringLiteral("books.dbf"))));
    EXPECT_EQ(direct.err, QString());
    EXPECT_EQ(direct.out, QStringLiteral("1\n"));
}

// A file that cannot be read fails the call, naming it; the folder's other
// files are tables all the same.
TEST_F(LocalExtension, AnUnreadableFileIsNamedAndTheOthersAreMade) {
    writeBooks("LDID/201", kBook1251);
    QFile broken(dir.filePath(QStringLiteral("broken.db")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    ASSERT_EQ(broken.write("not a table"), 11);
    broken.close();
    const ShellRun shell = run(QStringLiteral("SELECT local_folder(%1);\n"
                                              "SELECT count(*) FROM \"books.dbf\";\n")
                                   .arg(literal()));
    EXPECT_TRUE(shell.err.contains(QStringLiteral("1 of the tables"))) << shell.err.toStdString();
    EXPECT_TRUE(shell.err.contains(QStringLiteral("broken.db"))) << shell.err.toStdString();
    EXPECT_EQ(shell.out, QStringLiteral("2\n"));
    EXPECT_EQ(shell.status, QProcess::NormalExit);
}

} // namespace
} // namespace velmoor::da::test
