/*
 * Checks how opening a PostgreSQL alias asks a LoginPrompt for credentials, using a role that
 * needs a password. SetUp skips without a server, then takes a lock shared with other processes.
 * It gives the role a new random password, points the alias file's user at that role and installs
 * the scripted prompt in the default session. TearDown removes the prompt before the fixture that
 * owns it goes away, then drops the database and finally releases the lock.
 */
#include "both_databases.h"

#include "velmoor/dataaccess/database.h"
#include "velmoor/dataaccess/login_prompt.h"
#include "velmoor/dataaccess/session.h"

#include <QUuid>

namespace velmoor::da::test {
namespace {

// Answers the login dialog as a user would.
class ScriptedPrompt : public LoginPrompt {
public:
    // While false, askLogin returns false and leaves the user name and password untouched, as a
    // cancelled dialog would.
    bool answer = false;
    QString user;
    QString password;
    int calls = 0;
    QString askedFor;
    QString offeredUser;

    // Records the call count, the database asked for and the user name offered before deciding
    // whether to answer.
    bool askLogin(const QString &databaseName, QString &userName, QString &pass) override {
        ++calls;
        askedFor = databaseName;
        offeredUser = userName;
        if (!answer)
            return false;
        userName = user;
        pass = password;
        return true;
    }
};

// The test server demands a password from the role velmoor_pw only.
class Login : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = makePostgres();
        if (!db_)
            GTEST_SKIP() << kNoServer;
        // Tests in other processes set the shared role's password too.
        lock_ = std::make_unique<PostgresLock>(kRoleLock);
        // No password file may answer for the user.
        qputenv("PGPASSFILE", db_->aliases().path(QStringLiteral("no-pgpass")).toLocal8Bit());
        // A new random password each run means no value left from an earlier run can connect.
        secret_ = QUuid::createUuid().toString(QUuid::Id128);
        // The DO block ignores duplicate_object, so the role is created once and reused; the ALTER
        // then always sets this run's password.
        postgresAdmin({QStringLiteral("DO $$ BEGIN CREATE ROLE velmoor_pw LOGIN; "
                                      "EXCEPTION WHEN duplicate_object THEN NULL; END $$"),
                       QStringLiteral("ALTER ROLE velmoor_pw PASSWORD '%1'").arg(secret_)});
        QString content;
        QFile f(db_->aliases().aliasFile());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Switching the alias file's user from postgres to velmoor_pw makes the open need a
        // password.
        content = QString::fromUtf8(f.readAll())
                      .replace(QStringLiteral("USER NAME=postgres"),
                               QStringLiteral("USER NAME=velmoor_pw"));
        f.close();
        db_->aliases().write(content);
        Session::defaultSession().setLoginPrompt(&prompt_);
    }
    void TearDown() override {
        Session::defaultSession().setLoginPrompt(nullptr);
        db_.reset();
        lock_.reset();
    }

    static constexpr int kRoleLock = 7301;
    std::unique_ptr<PostgresLock> lock_;

    std::unique_ptr<TestDatabase> db_;
    ScriptedPrompt prompt_;
    QString secret_;
};

// prompt_.answer keeps its default of false here, so the prompt cancels.
TEST_F(Login, CancelledLoginFailsTheOpen) {
    const QString message =
        errorOf([] { Session::defaultSession().openDatabase(QStringLiteral("db")); });
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(prompt_.calls, 1);
    EXPECT_EQ(prompt_.askedFor, QStringLiteral("db"));
    EXPECT_EQ(prompt_.offeredUser, QStringLiteral("velmoor_pw"));
    Database *db = Session::defaultSession().findDatabase(QStringLiteral("db"));
    // After the failed open, the session may hold no database by that name, or one that is not
    // connected.
    EXPECT_TRUE(db == nullptr || !db->connected());
}

TEST_F(Login, PasswordFromThePromptConnectsAndIsNeverKept) {
    prompt_.answer = true;
    prompt_.user = QStringLiteral("velmoor_pw");
    prompt_.password = secret_;
    Database &db = Session::defaultSession().openDatabase(QStringLiteral("db"));
    EXPECT_TRUE(db.connected());
    EXPECT_EQ(prompt_.calls, 1);
    EXPECT_TRUE(db.connection().password().isEmpty());
    for (const QString &line : Session::defaultSession().aliasParams(QStringLiteral("db")))
        EXPECT_FALSE(line.contains(secret_));
    // The session keeps the connection: no second login.
    Session::defaultSession().openDatabase(QStringLiteral("db"));
    EXPECT_EQ(prompt_.calls, 1);
}

TEST_F(Login, WrongPasswordRaisesTheServerText) {
    prompt_.answer = true;
    prompt_.user = QStringLiteral("velmoor_pw");
    prompt_.password = QStringLiteral("wrong");
    const QString message =
        errorOf([] { Session::defaultSession().openDatabase(QStringLiteral("db")); });
    EXPECT_TRUE(message.contains(QStringLiteral("password authentication failed")))
        << message.toStdString();
    // The error text must not repeat the password that was given.
    EXPECT_FALSE(message.contains(QStringLiteral("wrong")));
}

} // namespace
} // namespace velmoor::da::test
