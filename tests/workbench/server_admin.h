// A superuser session on the PostgreSQL test server named by VELMOOR_TEST_PG
// ("host:port"), for setting up what a test needs outside the workbench.
// The advisory locks it takes last as long as it does.
#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QUuid>

namespace velmoor::workbench::test {

class ServerAdmin {
public:
    ServerAdmin(const QString &host, int port,
                const QString &database = QStringLiteral("postgres")) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name_);
        db.setHostName(host);
        db.setPort(port);
        db.setDatabaseName(database);
        db.setUserName(QStringLiteral("postgres"));
        db.open();
    }
    ~ServerAdmin() {
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }
    ServerAdmin(const ServerAdmin &) = delete;
    ServerAdmin &operator=(const ServerAdmin &) = delete;

    // The server's error text, empty on success.
    QString tryRun(const QString &statement) {
        QSqlQuery q(QSqlDatabase::database(name_, false));
        return q.exec(statement) ? QString() : q.lastError().text();
    }
    bool run(const QString &statement) { return tryRun(statement).isEmpty(); }

private:
    QString name_ = QUuid::createUuid().toString();
};

} // namespace velmoor::workbench::test
