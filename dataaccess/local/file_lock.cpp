#include "file_lock.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace velmoor::da::detail {

namespace {

// Open-file-description locks conflict with every other open of the file,
// in this process too, and are not dropped when some other descriptor of
// the file is closed; plain POSIX locks are the fallback where there are
// none.
#ifdef F_OFD_SETLK
constexpr int kSetLock = F_OFD_SETLK;
#else
constexpr int kSetLock = F_SETLK;
#endif

} // namespace

WriteLock::~WriteLock() {
    // Closing the descriptor releases the lock.
    if (fd_ >= 0)
        ::close(fd_);
}

bool WriteLock::acquire(const QString &path, QString &error) {
    // A write lock needs a descriptor open for writing.
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0) {
        error = QStringLiteral("%1 cannot be changed: %2")
                    .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0; // the whole file
    if (::fcntl(fd_, kSetLock, &lock) == 0)
        return true;
    const int why = errno;
    ::close(fd_);
    fd_ = -1;
    if (why == EAGAIN || why == EACCES)
        error = QStringLiteral("%1 is in use by another program; it was not changed").arg(path);
    else
        error = QStringLiteral("%1 cannot be locked for writing: %2")
                    .arg(path, QString::fromLocal8Bit(std::strerror(why)));
    return false;
}

} // namespace velmoor::da::detail
