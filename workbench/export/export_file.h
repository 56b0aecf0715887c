// The target of "Save data to file": a regular file (or a new one) written
// in whole lines, so that a failure, a stop or a full disk leaves the file
// with the records before it and never half a record.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstring>

#include <vector>

namespace velmoor::workbench {

class ExportFile {
public:
    // Opens path for writing, emptied. The open never waits (a FIFO without
    // a reader would hold the window for good), and anything at the path but
    // a regular file (a FIFO, a device, a folder, a link to nothing) is
    // refused before a byte is written. Raises da::Error naming the file.
    explicit ExportFile(const QString &path);
    ~ExportFile();
    ExportFile(const ExportFile &) = delete;
    ExportFile &operator=(const ExportFile &) = delete;

    // A plain copy into room kept ahead: this runs for every value of
    // millions of records.
    void append(QByteArrayView bytes) {
        if (used_ + bytes.size() > room_)
            reserve(2 * (used_ + bytes.size()));
        if (!bytes.isEmpty())
            std::memcpy(data_ + used_, bytes.data(), size_t(bytes.size()));
        used_ += bytes.size();
    }
    void append(char c) { append(QByteArrayView(&c, 1)); }
    // Ends the line (CR LF) and counts it as whole; a block of whole lines
    // goes to the file once it is large enough. Raises da::Error when the
    // file cannot take it.
    void endLine();
    // Drops a line begun and not ended, then writes the rest.
    void finish();
    // Closes the file; a failure is reported as an error text, empty when none.
    QString close();

private:
    void reserve(qsizetype room);
    void writeWhole();

    QString path_;
    int fd_ = -1;
    qint64 kept_ = 0; // bytes in the file, all of them whole lines
    QByteArray buffer_;
    char *data_ = nullptr;
    qsizetype room_ = 0;
    qsizetype used_ = 0; // bytes of buffer_ in use
    // Where each whole line in the buffer ends; a value may hold line
    // breaks of its own, so the record ends are kept rather than searched.
    std::vector<qsizetype> lineEnds_;
};

} // namespace velmoor::workbench
