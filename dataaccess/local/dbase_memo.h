#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include "file_lock.h"

#include <memory>
#include <string_view>

class QTemporaryFile;

namespace velmoor::da::detail {

// Reads the memo file beside a dBASE table, which shapelib does not: .dbt
// (dBASE III: text up to an end mark in 512-byte blocks; dBASE IV: blocks
// with a length) or .fpt (FoxPro: blocks with a type and a length).
class MemoFile {
public:
    // The memo file of the table at dbfPath; false with a message naming it
    // when there is none or it cannot be read.
    bool open(const QString &dbfPath, QString &error);

    struct Memo {
        bool null = true;
        bool text = true; // false: binary (a FoxPro picture or object)
        QByteArray bytes;
    };
    // The memo a field's bytes point to (a block number as digits, or
    // FoxPro's 4-byte binary one); false with a message when it is damaged.
    bool read(std::string_view field, Memo &out, QString &error);
    bool isOpen() const { return file_.isOpen(); }
    // Whether the last open() failed because there is no memo file at all
    // (the table then reads with its memos NULL, and cannot be changed).
    bool isMissing() const { return missing_; }

private:
    enum class Format { DbaseIII, DbaseIV, FoxPro };
    QFile file_;
    Format format_ = Format::DbaseIII;
    qint64 blockSize_ = 512;
    bool missing_ = false;
};

// New memos of one transaction, appended to a copy of the memo file in its
// own folder; commit() renames the copy over the file. Blocks already there
// are never changed, so the table, old or new, always finds its memos.
class MemoAppender {
public:
    MemoAppender();
    ~MemoAppender(); // removes a copy that was not committed

    // Copies the memo file of the table; false with a message naming it.
    // `dbaseIV` (the table's version byte says so) chooses dBASE IV blocks
    // in a .dbt.
    bool start(const QString &dbfPath, bool dbaseIV, QString &error);
    // Appends one memo and gives its block number.
    bool append(const QByteArray &bytes, bool text, qint64 &block, QString &error);
    bool commit(QString &error);
    bool isFoxPro() const { return foxPro_; }
    bool endsAtMark() const { return !foxPro_ && !dbaseIV_; }
    QString fileName() const { return path_; }

private:
    QString path_;
    WriteLock lock_;
    std::unique_ptr<QTemporaryFile> copy_;
    bool foxPro_ = false;
    bool dbaseIV_ = false;
    qint64 blockSize_ = 512;
    qint64 next_ = 1; // the first free block
};

} // namespace velmoor::da::detail
