#pragma once

#include "velmoor/dataaccess/data_set.h"

namespace velmoor::da {

// A table of a database, opened for reading and writing. An empty database
// name with a file path as table name is a local table file.
class Table : public DataSet {
    Q_OBJECT
public:
    explicit Table(QObject *parent = nullptr);
    ~Table() override;

    QString tableName() const;
    void setTableName(const QString &name);

    bool canModify() const override;

    // The table's field names in definition order, without opening it.
    QStringList definedFieldNames() const;

protected:
    detail::SelectPlan selectPlan(Database &db) const override;

private:
    QString tableName_;
};

} // namespace velmoor::da
