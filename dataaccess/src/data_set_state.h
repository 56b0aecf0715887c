#pragma once

#include "row_window.h"
#include "select_plan.h"
#include "velmoor/dataaccess/field.h"

#include <QPointer>

#include <memory>
#include <vector>

namespace velmoor::da {
class Database;
}

namespace velmoor::da::detail {

struct DataSetState {
    QString databaseName;
    QPointer<Database> db;
    bool active = false;
    std::vector<std::unique_ptr<Field>> fields;
    SelectPlan spec;
    std::unique_ptr<RowWindow> rows;
    QList<int> keyIndexes; // result columns holding the edit key
    QString filter;
    bool filtered = false;
    int current = -1;
    bool eof = true;
    bool bof = true;
    int count = -1; // -1: not counted since the last open, refresh or filter change
    int controlsOff = 0;

    QString activeFilter() const { return filtered ? filter : QString(); }
};

} // namespace velmoor::da::detail
