// What core asks of a database engine. Core names no engine and includes
// none of their C headers: each kind of database is served by an Engine of
// its own folder (sqlite/, postgres/, odbc/), and the layer's engines.cpp
// puts them together. Every difference between engines that core must act
// on is a call or an answer here, the SQL the layer writes for one
// included. What stays in core by the database's kind is how the user's own
// SQL text is read (quotes, comments, parameter marks: sql_params, sql_shape).
#pragma once

#include "column_types.h"
#include "row_address.h"
#include "select_plan.h"
#include "velmoor/dataaccess/database_kind.h"
#include "velmoor/dataaccess/sql_params.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

namespace velmoor::da {
class Database;
}

namespace velmoor::da::detail {

class RowSource;

// A value as the text it was read as (bytes stay bytes; an empty text is
// not NULL), to compare on the server where converting it could change it.
QVariant readText(const Row &row, int column);

// An entry of the alias being connected, by name ("PATH", "USER NAME").
using AliasEntry = std::function<QString(const char *name)>;

// The record counter's own connection, opened on the counter's thread from
// what was taken of the live connection on the caller's (see Engine).
class CountConnection {
public:
    virtual ~CountConnection() = default;
    // Runs a statement with its values on this connection. Raises Error.
    virtual std::unique_ptr<RowSource> open(const QString &sql, const QVariantList &values) = 0;
    // Stops what runs on the connection now; called from another thread.
    virtual void cancel() = 0;
};

// What a count's connection is opened from, taken from the live one on the
// caller's thread (a login included, kept only as long as the count).
class CountOpener {
public:
    virtual ~CountOpener() = default;
    // Opens the connection, on the counter's thread. Raises Error.
    virtual std::unique_ptr<CountConnection> connect() = 0;
    // Whether the key before every 256th record is picked on the server
    // after the count (a statement of its own), rather than met in one scan
    // of the keys that counts them as well.
    virtual bool picksKeysOnServer() const { return false; }
};

class Engine {
public:
    virtual ~Engine() = default;

    // Aliases of the engine's own beside the alias file's (ODBC's data
    // sources): their names; the name of the one a name finds, as the
    // engine spells it, or empty; and its entries as the engine keeps them.
    virtual QStringList ownAliasNames() const { return {}; }
    virtual QString ownAlias(const QString &name) const {
        (void)name;
        return {};
    }
    virtual QList<QPair<QString, QString>> ownAliasEntries(const QString &alias) const {
        (void)alias;
        return {};
    }

    // Opens the database's connection (named by its state's connectionName)
    // from its alias's entries; `ownAlias` names the engine's own alias it
    // comes from, else it is the alias file's. On failure it raises Error
    // and leaves no connection behind.
    virtual void connect(Database &db, const AliasEntry &entry, const QString &ownAlias) const = 0;
    // The server went away.
    virtual bool connectionLost(Database &db) const {
        (void)db;
        return false;
    }

    // One result streams on a connection at a time, so any other statement
    // stops it; otherwise only a write does.
    virtual bool oneStreamPerConnection() const { return false; }
    // How a statement run through Qt reads its result: forward-only where
    // asked (SQLite), always (ODBC: the one cursor every driver has) or
    // never (PostgreSQL: the whole small result at once, so that no half-read
    // statement stands on the connection when a stream starts).
    virtual bool forwardOnly(bool asked) const { return asked; }
    // Whether a `:name` Qt finds in a prepared statement's text is refused:
    // where Qt rewrites it into a placeholder (PostgreSQL), it would bind a
    // value into a literal or a body.
    virtual bool refusesNamesQtFinds() const { return false; }

    // The statements the layer writes and how it reads them.
    // The text of placeholder `number` (from 1): numbered `?n` by default.
    virtual QString placeholder(qsizetype number) const { return u'?' + QString::number(number); }
    // How a statement the user writes marks its parameters.
    virtual PlaceholderStyle placeholderStyle() const { return PlaceholderStyle::QuestionMarks; }
    // OFFSET n takes a LIMIT before it (`LIMIT -1 OFFSET n`).
    virtual bool offsetNeedsLimit() const { return true; }
    // Keyed reads come in LIMITed links: without a LIMIT the planner may
    // sort the whole table before the first record, and a driver may read
    // a whole result before it hands over its first record.
    virtual bool readsInLinks(Database &db) const {
        (void)db;
        return false;
    }
    // No LIMIT or OFFSET every database behind the engine knows, nor row
    // values: a restart steps over the records before, and a keyed one
    // seeks with the key comparison spelt out, column by column.
    virtual bool restartsByStepping() const { return false; }
    // The row source says itself whether its statement changes nothing
    // (RowSource::readOnly); otherwise the statement's text is judged.
    virtual bool sourceTellsReadOnly() const { return false; }

    // Runs a statement and streams its records (see row_source.h).
    virtual std::unique_ptr<RowSource> openRows(Database &db, const QString &sql,
                                                const QVariantList &values, bool script) const = 0;
    // The result columns of a statement without running it, asked before
    // its stream starts; empty where the engine cannot tell or need not.
    virtual std::vector<ColumnType> describe(Database &db, const QString &sql,
                                             int parameters) const {
        (void)db, (void)sql, (void)parameters;
        return {};
    }
    // Marks integer columns a sequence or identity fills (ftAutoInc), where
    // describe had nothing to say.
    virtual void markSerialColumns(Database &db, std::vector<ColumnType> &columns) const {
        (void)db, (void)columns;
    }
    // A query run again runs inside a block that makes a hidden write fail:
    // what ends the block, empty where there is none.
    virtual QByteArray beginRerun(Database &db) const {
        (void)db;
        return {};
    }
    virtual void endRerun(Database &db, const QByteArray &closing) const {
        (void)db, (void)closing;
    }
    // Runs a statement without values where a long call can watch it; false
    // where Qt's own run is watched already (it then runs through Qt).
    virtual bool runWatched(Database &db, const QString &sql, qint64 &changed) const {
        (void)db, (void)sql, (void)changed;
        return false;
    }
    // A record's UPDATE, INSERT or DELETE; the number of records it changed.
    virtual qint64 writeRecord(Database &db, const QString &sql, const QVariantList &values) const;
    // The records of a short statement the layer runs for itself.
    virtual QList<QVariantList> lookupRows(Database &db, const QString &sql,
                                           const QVariantList &values) const;

    // How an edit finds the record read: the value of a key column to bind
    // (as read by default), and the condition that a column still holds
    // the value read (not NULL), appending what it binds. By default the
    // value is compared as the text it was read as, where converting it (a
    // numeric, a timestamp) could change it; bytes stay bytes.
    virtual QVariant keyValue(const Row &row, int column) const { return row.value(column); }
    virtual QString sameValue(const QString &sqlColumn, const Row &row, int column,
                              QVariantList &values) const;
    // An edited record comes back from its statement (RETURNING); where it
    // cannot, it is read again by its key.
    virtual bool returnsEditedRecord(Database &db) const {
        (void)db;
        return true;
    }
    // Table names listed as schema.table are read back as their parts.
    virtual bool listsQualifiedNames() const { return false; }

    // Makes the table of that name readable first, where tables are files
    // made tables on demand.
    virtual void prepareTable(Database &db, const QString &name) const { (void)db, (void)name; }
    // How a table's records are told apart (row_address.h).
    virtual RecordIdentity recordIdentity(Database &db, const QString &relation) const = 0;
    // Tables and views, then system tables.
    virtual QStringList tableNames(Database &db) const = 0;
    // A table's column names in order; empty when there is no such table.
    virtual QStringList columnNames(Database &db, const QString &table) const = 0;

    // What the record counter's own connection is opened from. Raises Error
    // when the database is not connected.
    virtual std::unique_ptr<CountOpener> countOpener(Database &db,
                                                     const SelectPlan &plan) const = 0;
};

// The engine that serves databases of that kind (a folder alias's is the
// one that reads local tables); Unknown raises Error. Defined where the
// engines are put together, so that core depends on no one of them.
const Engine &engineFor(DatabaseKind kind);
// The kind whose engine has an alias of that name of its own (see
// Engine::ownAlias), with the name as it spells it; Unknown when none has.
DatabaseKind ownAliasKind(const QString &name, QString *spelled = nullptr);
// The aliases of every engine's own.
QStringList ownAliasNames();

} // namespace velmoor::da::detail
