#include "export_file.h"

#include <velmoor/dataaccess/error.h>

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmoor::workbench {

namespace {

// Lines are gathered and written in blocks of about this size.
constexpr qsizetype kWriteBlock = qsizetype(1) << 20;

QString systemText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void refuse(const QString &path, const QString &why) {
    throw da::Error(QStringLiteral("Cannot create file ") + path + QStringLiteral(": ") + why);
}

const QString kNotRegular = QStringLiteral("it is not a regular file");

} // namespace

ExportFile::ExportFile(const QString &path) : path_(path) {
    const QByteArray name = QFile::encodeName(path);
    // Looked at before it is opened: opening a device may already do
    // something (rewind a tape, take a terminal).
    struct stat st {};
    const bool exists = ::stat(name.constData(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode))
        refuse(path, kNotRegular);
    // O_NONBLOCK: a FIFO put there meanwhile fails the open at once
    // (ENXIO without a reader) instead of waiting for one.
    const int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    int fd = ::open(name.constData(), flags);
    if (fd < 0 && errno == ENOENT) {
        // Nothing there, or a link to nothing, which O_CREAT would follow
        // and create a file wherever it points: a new name only.
        if (::lstat(name.constData(), &st) == 0)
            refuse(path, kNotRegular);
        fd = ::open(name.constData(), flags | O_CREAT | O_EXCL, 0666);
    }
    if (fd < 0)
        refuse(path, errno == ENXIO ? kNotRegular : systemText(errno));
    // The type of what was opened, not of what the path named a moment ago.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        refuse(path, kNotRegular);
    }
    // Emptied only now that it is known to be a file of its own.
    if (::ftruncate(fd, 0) != 0) {
        const int error = errno;
        ::close(fd);
        refuse(path, systemText(error));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = fd;
    reserve(kWriteBlock + kWriteBlock / 4);
}

ExportFile::~ExportFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

void ExportFile::endLine() {
    append(QByteArrayView("\r\n", 2));
    lineEnds_.push_back(used_);
    if (used_ >= kWriteBlock)
        writeWhole();
}

void ExportFile::finish() {
    used_ = lineEnds_.empty() ? 0 : lineEnds_.back();
    writeWhole();
}

QString ExportFile::close() {
    const int fd = std::exchange(fd_, -1);
    if (fd < 0 || ::close(fd) == 0)
        return {};
    return QStringLiteral("Cannot write to ") + path_ + QStringLiteral(": ") + systemText(errno);
}

void ExportFile::reserve(qsizetype room) {
    buffer_.resize(room);
    data_ = buffer_.data();
    room_ = room;
}

void ExportFile::writeWhole() {
    if (fd_ < 0 || lineEnds_.empty())
        return;
    const qsizetype whole = lineEnds_.back();
    qsizetype done = 0;
    while (done < whole) {
        const ssize_t n = ::write(fd_, data_ + done, size_t(whole - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            // A full disk takes part of a block: the file is cut back to
            // the last line that went out whole. Nothing more is written.
            const auto after = std::upper_bound(lineEnds_.begin(), lineEnds_.end(), done);
            const qsizetype keep = after == lineEnds_.begin() ? 0 : *(after - 1);
            const int truncated = ::ftruncate(fd_, kept_ + keep);
            (void)truncated; // nothing better to do: the write already failed
            ::close(fd_);
            fd_ = -1;
            used_ = 0;
            lineEnds_.clear();
            throw da::Error(QStringLiteral("Cannot write to ") + path_ + QStringLiteral(": ") +
                            systemText(error));
        }
        done += n;
    }
    kept_ += whole;
    // The start of a line not yet ended moves to the front.
    std::memmove(data_, data_ + whole, size_t(used_ - whole));
    used_ -= whole;
    lineEnds_.clear();
}

} // namespace velmoor::workbench
