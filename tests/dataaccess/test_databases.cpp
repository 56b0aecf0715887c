#include "test_databases.h"

#include "velmoor/dataaccess/session.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <sqlite3.h>

#include <gtest/gtest.h>

namespace velmoor::da::test {

AliasFolder::AliasFolder() {
    qputenv("VELMOOR_ALIASES", aliasFile().toLocal8Bit());
    write({});
}

AliasFolder::~AliasFolder() {
    Session::defaultSession().closeAll();
}

void AliasFolder::write(const QString &content) const {
    QFile f(aliasFile());
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content.toUtf8());
}

void AliasFolder::add(const QString &section) const {
    QFile f(aliasFile());
    EXPECT_TRUE(f.open(QIODevice::Append));
    f.write(section.toUtf8());
}

namespace {

// A private Qt connection for set-up, removed with the object.
class SetupConnection {
public:
    explicit SetupConnection(const std::function<void(QSqlDatabase &)> &configure,
                             const QString &driver)
        : name_(QUuid::createUuid().toString()) {
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, name_);
        configure(db);
        if (!db.open())
            ADD_FAILURE() << "set-up connection: " << db.lastError().text().toStdString();
    }
    ~SetupConnection() { QSqlDatabase::removeDatabase(name_); }
    void exec(const QString &sql) const {
        QSqlQuery q(QSqlDatabase::database(name_, false));
        if (!q.exec(sql))
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }

private:
    QString name_;
};

void configurePostgres(QSqlDatabase &db, const QString &database) {
    const QString server = postgresServer();
    db.setHostName(server.section(u':', 0, 0));
    db.setPort(server.section(u':', 1, 1).toInt());
    db.setUserName(QStringLiteral("postgres"));
    db.setDatabaseName(database);
}

class SqliteDatabase : public TestDatabase {
public:
    SqliteDatabase() {
        file_ = aliases_.path(QStringLiteral("test.db"));
        aliases_.write(QStringLiteral("[db]\nTYPE=SQLITE\nPATH=%1\n").arg(file_));
        setup_ = std::make_unique<SetupConnection>(
            [this](QSqlDatabase &db) { db.setDatabaseName(file_); }, QStringLiteral("QSQLITE"));
    }
    QString kind() const override { return QStringLiteral("SQLite"); }
    void exec(const QString &sql) override { setup_->exec(sql); }
    QString tryExec(const QString &sql) override {
        sqlite3 *handle = nullptr;
        QString error;
        if (sqlite3_open_v2(file_.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE, nullptr) !=
                SQLITE_OK ||
            sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            error = QString::fromUtf8(sqlite3_errmsg(handle));
        sqlite3_close(handle);
        return error;
    }
    QString memoType() const override { return QStringLiteral("TEXT"); }
    QString autoIncKey() const override {
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    }

private:
    QString file_;
    std::unique_ptr<SetupConnection> setup_;
};

class PostgresDatabase : public TestDatabase {
public:
    PostgresDatabase() {
        name_ = QStringLiteral("velmoor_t_%1_%2")
                    .arg(QCoreApplication::applicationPid())
                    .arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
        postgresAdmin({QStringLiteral("CREATE DATABASE ") + name_});
        const QString server = postgresServer();
        aliases_.write(QStringLiteral("[db]\nTYPE=POSTGRESQL\nSERVER NAME=%1\nPORT=%2\n"
                                      "DATABASE NAME=%3\nUSER NAME=postgres\n")
                           .arg(server.section(u':', 0, 0), server.section(u':', 1, 1), name_));
        setup_ = std::make_unique<SetupConnection>(
            [this](QSqlDatabase &db) { configurePostgres(db, name_); }, QStringLiteral("QPSQL"));
    }
    ~PostgresDatabase() override {
        setup_.reset();
        Session::defaultSession().closeAll();
        postgresAdmin(
            {QStringLiteral("DROP DATABASE IF EXISTS ") + name_ + QStringLiteral(" WITH (FORCE)")});
    }
    QString kind() const override { return QStringLiteral("PostgreSQL"); }
    void exec(const QString &sql) override { setup_->exec(sql); }
    QString tryExec(const QString &sql) override {
        const QString name = QUuid::createUuid().toString();
        QString error;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            configurePostgres(db, name_);
            QSqlQuery q(db);
            if (!db.open())
                error = db.lastError().text();
            else if (!q.exec(sql))
                error = q.lastError().text();
        }
        QSqlDatabase::removeDatabase(name);
        return error;
    }
    QString memoType() const override { return QStringLiteral("text"); }
    QString autoIncKey() const override { return QStringLiteral("serial PRIMARY KEY"); }
    const QString &name() const { return name_; }

private:
    QString name_;
    std::unique_ptr<SetupConnection> setup_;
};

} // namespace

QString postgresServer() {
    return qEnvironmentVariable("VELMOOR_TEST_PG");
}

void postgresAdmin(const QStringList &statements) {
    SetupConnection admin(
        [](QSqlDatabase &db) { configurePostgres(db, QStringLiteral("postgres")); },
        QStringLiteral("QPSQL"));
    for (const auto &s : statements)
        admin.exec(s);
}

PostgresLock::PostgresLock(int key) : connection_(QUuid::createUuid().toString()) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection_);
    configurePostgres(db, QStringLiteral("postgres"));
    if (!db.open() || !QSqlQuery(db).exec(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(key)))
        ADD_FAILURE() << "advisory lock: " << db.lastError().text().toStdString();
}

PostgresLock::~PostgresLock() {
    QSqlDatabase::database(connection_, false).close(); // the lock goes with the session
    QSqlDatabase::removeDatabase(connection_);
}

std::unique_ptr<TestDatabase> makeSqlite() {
    return std::make_unique<SqliteDatabase>();
}

std::unique_ptr<TestDatabase> makePostgres() {
    if (postgresServer().isEmpty())
        return nullptr;
    return std::make_unique<PostgresDatabase>();
}

} // namespace velmoor::da::test
