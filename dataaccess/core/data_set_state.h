#pragma once

#include "record_counter.h"
#include "row_window.h"
#include "select_plan.h"
#include "velmoor/dataaccess/field.h"

#include <QPointer>
#include <QTimer>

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
    // Counts in the background; its answer carries the generation it was
    // started for, so that an answer for an older reading is dropped.
    std::unique_ptr<RecordCounter> counter;
    int generation = 0;
    // Checks a few times a second whether the window went idle, to let go
    // of the statement and the count's connection.
    QTimer *idle = nullptr;
    bool held = false;     // a statement or a count holds the database
    QList<int> keyIndexes; // result columns holding the edit key
    QString filter;
    bool filtered = false;
    int current = -1;
    bool eof = true;
    bool bof = true;
    int count = -1; // -1: not counted since the last open, refresh or filter change
    int controlsOff = 0;
    // A view asked for a record not in memory while a long call waited on
    // the database; RowsReadable follows when the call ends.
    bool missedRows = false;

    QString activeFilter() const { return filtered ? filter : QString(); }
};

} // namespace velmoor::da::detail
