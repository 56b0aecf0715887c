#pragma once

#include "dbase_layout.h"
#include "dbase_memo.h"
#include "file_lock.h"
#include "local_writer.h"

#include <QString>

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QTemporaryFile;

namespace velmoor::codepage {
class CodePage;
}

namespace velmoor::da::detail {

// The changes of one transaction to a dBASE file. They are made to a copy
// in the file's own folder; commit() writes the copy over the file in one
// step (a new file renamed over it), and a writer destroyed uncommitted
// removes the copy, so a failure leaves the file as it was. Records are
// numbered from 0; values are one per column, in the columns' order.
class DbaseWriter : public LocalWriter {
public:
    DbaseWriter(const QString &path, const Layout &layout, const codepage::CodePage &codePage);
    ~DbaseWriter() override;
    DbaseWriter(const DbaseWriter &) = delete;
    DbaseWriter &operator=(const DbaseWriter &) = delete;

    // Makes the copy. Each call gives false with a message on failure.
    bool start(QString &error) override;
    bool update(qint64 record, sqlite3_value **values, QString &error) override;
    bool append(sqlite3_value **values, qint64 &record, QString &error) override;
    // Marks the record deleted, as the format does.
    bool remove(qint64 record, QString &error) override;
    bool commit(QString &error) override;

private:
    bool liveRecord(qint64 record, QString &error);
    bool encode(const Column &c, sqlite3_value *value, char *tuple, bool isNew, QString &error);
    bool encodeBinary(const Column &c, sqlite3_value *value, char *tuple, bool isNew,
                      QString &error);
    bool putText(const Column &c, sqlite3_value *value, char *field, std::string &bytes,
                 QString &error);
    bool encodeMemo(const Column &c, sqlite3_value *value, char *field, QString &error);

    QString path_;
    const Layout &layout_;
    const std::vector<Column> &columns_;
    const codepage::CodePage &codePage_;
    WriteLock lock_; // on the table, for the whole transaction
    std::unique_ptr<QTemporaryFile> copy_;
    DBFHandle dbf_ = nullptr;
    // Visual FoxPro's autoincrement counters moved by new records, by field.
    std::map<int, std::uint32_t> nextAutoIncrement_;
    // The memo file's copy, made by the first memo written.
    std::unique_ptr<MemoAppender> memo_;
};

} // namespace velmoor::da::detail
