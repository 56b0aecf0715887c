#pragma once

#include "velmoor/dataaccess/data_set.h"
#include "velmoor/dataaccess/params.h"

namespace velmoor::da {

// An SQL statement with `:name` parameters. Opening it gives a read-only
// result, or with requestLive() over a simple query of one table, an
// editable one.
class Query : public DataSet {
    Q_OBJECT
public:
    explicit Query(QObject *parent = nullptr);
    ~Query() override;

    // The text as lines; setting it rebuilds the parameter list.
    QStringList sql() const;
    void setSql(const QStringList &lines);
    QString sqlText() const; // the lines joined with line feeds
    void setSqlText(const QString &text);

    Params &params() { return params_; }
    const Params &params() const { return params_; }
    Param *findParam(const QString &name) { return params_.find(name); }
    Param &paramByName(const QString &name); // raises when absent

    bool requestLive() const { return requestLive_; }
    void setRequestLive(bool on) { requestLive_ = on; }
    bool canModify() const override;

    // Runs a statement without a result set.
    void execSql();
    // Rows changed by the last execSql(), -1 when not known.
    int rowsAffected() const { return rowsAffected_; }

protected:
    detail::SelectPlan selectPlan(Database &db) const override;

private:
    QStringList lines_;
    Params params_;
    bool requestLive_ = false;
    int rowsAffected_ = -1;
};

} // namespace velmoor::da
