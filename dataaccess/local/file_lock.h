#pragma once

#include <QString>

namespace velmoor::da::detail {

// An advisory write lock on a whole file, held while a change to it is
// made. Programs that lock the files they write (fcntl locks) see ours, and
// a file one of them holds is refused rather than written under it.
class WriteLock {
public:
    WriteLock() = default;
    ~WriteLock();
    WriteLock(const WriteLock &) = delete;
    WriteLock &operator=(const WriteLock &) = delete;

    // Takes the lock; false with a message naming the file when another
    // program holds a lock on it, or it cannot be opened for writing.
    bool acquire(const QString &path, QString &error);

private:
    int fd_ = -1;
};

} // namespace velmoor::da::detail
