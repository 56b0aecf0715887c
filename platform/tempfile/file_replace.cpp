#include "tempfile/file_replace.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace velmoor::tempfile {

FileReplacement::FileReplacement(const std::string &path) : path_(path), temp_(path + ".XXXXXX") {
    // mkstemp creates the file with O_CREAT | O_EXCL and mode 0600 under a
    // random name in the target's own folder, so rename() stays atomic.
    fd_ = ::mkostemp(temp_.data(), O_CLOEXEC);
}

bool FileReplacement::isOpen() const {
    return fd_ >= 0;
}

FileReplacement::~FileReplacement() {
    discard();
}

void FileReplacement::discard() {
    if (fd_ < 0)
        return;
    ::close(fd_);
    ::unlink(temp_.c_str());
    fd_ = -1;
}

bool FileReplacement::write(std::string_view bytes) {
    while (fd_ >= 0 && !bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            discard();
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return fd_ >= 0;
}

bool FileReplacement::commit() {
    if (fd_ < 0)
        return false;
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) == 0 && std::rename(temp_.c_str(), path_.c_str()) == 0)
        return true;
    ::unlink(temp_.c_str());
    return false;
}

bool replaceFile(const std::string &path, std::string_view bytes) {
    FileReplacement file(path);
    return file.write(bytes) && file.commit();
}

} // namespace velmoor::tempfile
