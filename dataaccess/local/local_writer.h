#pragma once

#include <QString>

#include <sqlite3.h>

#include <string>
#include <utility>

namespace velmoor::codepage {
class CodePage;
}

namespace velmoor::da::detail {

// The changes of one transaction to a local table file, as the virtual
// tables over dBASE and Paradox files drive them (see local_vtab.h): each
// format keeps its file safe its own way, and a writer destroyed before
// commit() leaves the file as it was. Records are numbered from 0; values are
// one per column, in the columns' order. Each call gives false with a
// message on failure.
class LocalWriter {
public:
    virtual ~LocalWriter() = default;

    // Called once, before the first change of the transaction.
    virtual bool start(QString &error) = 0;
    virtual bool update(qint64 record, sqlite3_value **values, QString &error) = 0;
    // `record` gets the new record's number.
    virtual bool append(sqlite3_value **values, qint64 &record, QString &error) = 0;
    virtual bool remove(qint64 record, QString &error) = 0;
    virtual bool commit(QString &error) = 0;
};

// The writer of a table that is read but never changed: every change is
// refused with the reason given, and the file is left alone.
class RefusingWriter : public LocalWriter {
public:
    explicit RefusingWriter(QString reason) : reason_(std::move(reason)) {}
    bool start(QString &error) override { return refuse(error); }
    bool update(qint64, sqlite3_value **, QString &error) override { return refuse(error); }
    bool append(sqlite3_value **, qint64 &, QString &error) override { return refuse(error); }
    bool remove(qint64, QString &error) override { return refuse(error); }
    bool commit(QString &error) override { return refuse(error); }

private:
    bool refuse(QString &error) const {
        error = reason_;
        return false;
    }
    QString reason_;
};

// The text of `value` in the table's code page, for the field named `field`.
// A character the code page lacks is refused rather than stored as "?".
bool textInCodePage(const codepage::CodePage &codePage, sqlite3_value *value, const QString &field,
                    std::string &bytes, QString &error);

} // namespace velmoor::da::detail
