#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <string_view>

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

private:
    enum class Format { DbaseIII, DbaseIV, FoxPro };
    QFile file_;
    Format format_ = Format::DbaseIII;
    qint64 blockSize_ = 512;
};

} // namespace velmoor::da::detail
