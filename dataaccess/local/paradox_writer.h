#pragma once

#include "file_lock.h"
#include "local_writer.h"
#include "paradox_file.h"

#include <QByteArray>
#include <QString>

#include <sqlite3.h>

#include <vector>

namespace velmoor::codepage {
class CodePage;
}

namespace velmoor::da::detail {

// The changes of one transaction to a Paradox file. The records are read
// when the first change comes and changed in memory (a deleted one keeps its
// place, so record numbers hold for the whole transaction); commit() writes
// them with pxlib into a new file in the same folder and renames it over the
// table, so a change that fails leaves the file as it was. Values are one
// per column, in the columns' order; records are numbered from 0.
class ParadoxWriter : public LocalWriter {
public:
    ParadoxWriter(const QString &path, const std::vector<PxColumn> &columns,
                  const codepage::CodePage &codePage);

    bool start(QString &error) override;
    bool update(qint64 record, sqlite3_value **values, QString &error) override;
    bool append(sqlite3_value **values, qint64 &record, QString &error) override;
    bool remove(qint64 record, QString &error) override;
    bool commit(QString &error) override;

private:
    bool liveRecord(qint64 record, QString &error) const;
    bool encode(const PxColumn &c, sqlite3_value *value, char *field, bool isNew, QString &error);

    QString path_;
    WriteLock lock_; // on the table, for the whole transaction
    const std::vector<PxColumn> &columns_;
    const codepage::CodePage &codePage_;
    int recordSize_ = 0;
    std::vector<QByteArray> records_;
    std::vector<bool> deleted_;
    // What the new file keeps of the old header.
    std::vector<pxfield_t> fields_;
    std::vector<QByteArray> fieldNames_;
    QByteArray tableName_;
    int codePageNumber_ = 0;
    int autoInc_ = 0;
};

} // namespace velmoor::da::detail
