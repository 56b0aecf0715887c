#pragma once

#include "velmoor/dataaccess/data_set.h"
#include "velmoor/dataaccess/params.h"
#include "velmoor/dataaccess/sql_params.h"

namespace velmoor::da {

// An SQL statement with `:name` parameters. Opening it gives a read-only
// result, or with requestLive() over a simple query of one table, an
// editable one.
class Query : public DataSet {
    Q_OBJECT
public:
    explicit Query(QObject *parent = nullptr);
    ~Query() override;

    // The text as lines; setting it rebuilds the parameter list. The text is
    // read by the rules of the database once they are known: the connected
    // database's kind, or the TYPE of the alias the database name names.
    // When a later database name, or the database at open, reads it
    // otherwise, the list is rebuilt (a Param held from before is gone) and
    // the values of the names kept stay.
    QStringList sql() const;
    void setSql(const QStringList &lines);
    QString sqlText() const; // the lines joined with line feeds
    void setSqlText(const QString &text);

    Params &params();
    const Params &params() const;
    Param *findParam(const QString &name) { return params().find(name); }
    Param &paramByName(const QString &name); // raises when absent

    bool requestLive() const { return requestLive_; }
    void setRequestLive(bool on) { requestLive_ = on; }
    bool canModify() const override;
    // The rules the text is read by now.
    SqlDialect sqlDialect() const;

    // Runs a statement without a result set.
    void execSql();
    // Rows changed by the last execSql(), -1 when not known.
    int rowsAffected() const { return rowsAffected_; }

protected:
    detail::SelectPlan selectPlan(Database &db) const override;

private:
    // Reads the text again when the rules changed since the list was made.
    void followDatabaseName() const;
    void readBy(SqlDialect dialect) const;

    QStringList lines_;
    // The list depends on the database, which may be named or connected
    // after the text is set; reading it is no change a caller should see.
    mutable Params params_;
    mutable SqlDialect readBy_ = SqlDialect::Generic;
    mutable QString readFor_; // the database name readBy_ was taken from
    bool requestLive_ = false;
    int rowsAffected_ = -1;
};

} // namespace velmoor::da
