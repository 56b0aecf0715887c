#pragma once

#include "velmoor/dataaccess/database_kind.h"

#include <QObject>
#include <QSqlDatabase>
#include <QStringList>

#include <memory>

namespace velmoor::da {

class DataSet;
class Session;
class Database;
namespace detail {
struct DatabaseState;
DatabaseState &stateOf(Database &db);
} // namespace detail

// A connection to the database of one alias, owned by the session. The
// data sets that use it close when it disconnects.
class Database : public QObject {
    Q_OBJECT
public:
    ~Database() override;

    // The alias name: the name the data sets use to find this database.
    QString databaseName() const;
    DatabaseKind kind() const;
    Session &session() const;

    bool connected() const;
    // What the last connect left out without failing, for the user to
    // read: the files of a folder alias that could not be read, each by
    // name with the reason. Empty when nothing was left out.
    QString connectNotice() const;
    // true connects (asking for a login when the server demands one); false
    // closes every data set that uses the database, then the connection.
    void setConnected(bool on);
    void open() { setConnected(true); }
    void close() { setConnected(false); }

    // Tables and views, then system tables; see Session::tableNames.
    QStringList tableNames() const;

    // The name as a quoted identifier for this database; a dotted name
    // ("schema.table") is quoted part by part.
    QString quoteTableName(const QString &name) const;
    QString quoteIdentifier(const QString &name) const;

    // The layer's Qt connection, for statements without a data set.
    QSqlDatabase connection() const;

signals:
    void connectedChanged(bool connected);

private:
    friend class Session;
    friend class DataSet;
    friend detail::DatabaseState &detail::stateOf(Database &db);
    Database(Session &session, const QString &aliasName);
    // The session's database of tables opened by their path.
    struct Local {};
    Database(Session &session, Local);
    std::unique_ptr<detail::DatabaseState> d_;
};

} // namespace velmoor::da
