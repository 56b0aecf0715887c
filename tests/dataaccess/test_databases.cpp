#include "test_databases.h"

#include "velmoor/dataaccess/query.h"
#include "velmoor/dataaccess/session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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
    QString odbcEntries() const override {
        const QString driver = OdbcSetup::instance().sqliteDriver();
        // StepAPI: records are stepped as they are fetched, not all read at
        // the statement's start.
        return driver.isEmpty()
                   ? QString()
                   : QStringLiteral("Driver=%1\nDatabase=%2\nStepAPI=1\nTimeout=5000\n")
                         .arg(driver, file_);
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
    QString odbcEntries() const override {
        const QString driver = OdbcSetup::instance().postgresDriver();
        const QString server = postgresServer();
        return driver.isEmpty()
                   ? QString()
                   : QStringLiteral("Driver=%1\nServername=%2\nPort=%3\n"
                                    "Database=%4\nUsername=postgres\nSSLmode=disable\n")
                         .arg(driver, server.section(u':', 0, 0), server.section(u':', 1, 1),
                              name_);
    }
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

namespace {

// The driver's library in one of the folders where Debian and others put
// ODBC drivers (the multiarch one first), empty when none has it.
QString findOdbcDriver(const QString &file) {
    QStringList folders;
    const QDir lib(QStringLiteral("/usr/lib"));
    for (const QString &arch : lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        folders << lib.filePath(arch + QStringLiteral("/odbc"));
    folders << QStringLiteral("/usr/lib/odbc") << QStringLiteral("/usr/lib64")
            << QStringLiteral("/usr/local/lib/odbc") << QStringLiteral("/usr/local/lib");
    for (const QString &folder : folders) {
        const QFileInfo candidate(QDir(folder).filePath(file));
        if (candidate.isFile())
            return candidate.absoluteFilePath();
    }
    return {};
}

void writeFile(const QString &path, const QString &content) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        ADD_FAILURE() << "cannot write " << path.toStdString();
    f.write(content.toUtf8());
}

} // namespace

OdbcSetup &OdbcSetup::instance() {
    static OdbcSetup setup;
    return setup;
}

OdbcSetup::OdbcSetup() {
    QString drivers;
    const auto add = [&](const char *name, const QString &library) {
        if (library.isEmpty())
            return QString();
        drivers += QStringLiteral("[%1]\nDriver=%2\n\n").arg(QLatin1String(name), library);
        return QString::fromLatin1(name);
    };
    sqlite_ = add("Velmoor Test SQLite", findOdbcDriver(QStringLiteral("libsqlite3odbc.so")));
    postgres_ = add("Velmoor Test PostgreSQL", findOdbcDriver(QStringLiteral("psqlodbcw.so")));
    writeFile(dir_.filePath(QStringLiteral("odbcinst.ini")), drivers);
    writeSystemSources({});
    writeUserSources({});
    qputenv("ODBCSYSINI", QFile::encodeName(dir_.path()));
    qputenv("ODBCINSTINI", "odbcinst.ini");
    qputenv("ODBCINI", QFile::encodeName(dir_.filePath(QStringLiteral("user-odbc.ini"))));
}

void OdbcSetup::writeUserSources(const QString &content) const {
    writeFile(dir_.filePath(QStringLiteral("user-odbc.ini")), content);
}

void OdbcSetup::writeSystemSources(const QString &content) const {
    writeFile(dir_.filePath(QStringLiteral("odbc.ini")), content);
}

QString uniqueDataSourceName() {
    static int n = 0;
    return QStringLiteral("velmoor_test_%1").arg(++n);
}

OdbcSources::~OdbcSources() {
    OdbcSetup::instance().writeUserSources({});
    OdbcSetup::instance().writeSystemSources({});
}

std::unique_ptr<TestDatabase> makeSqlite() {
    return std::make_unique<SqliteDatabase>();
}

std::unique_ptr<TestDatabase> makePostgres() {
    if (postgresServer().isEmpty())
        return nullptr;
    return std::make_unique<PostgresDatabase>();
}

void TestDatabase::execOther(const QString &sql) {
    if (!Session::defaultSession().aliasNames().contains(QStringLiteral("other"))) {
        QFile file(aliases_.aliasFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        aliases_.add(QString::fromUtf8(file.readAll())
                         .replace(QStringLiteral("[db]"), QStringLiteral("[other]")));
    }
    Query q;
    q.setDatabaseName(QStringLiteral("other"));
    q.setSqlText(sql);
    q.execSql();
}

SilentListener::SilentListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr *>(&address), size) != 0 ||
        ::listen(fd_, 8) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr *>(&address), &size) != 0)
        ADD_FAILURE() << "no loopback listener";
    port_ = ntohs(address.sin_port);
}

SilentListener::~SilentListener() {
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace velmoor::da::test
