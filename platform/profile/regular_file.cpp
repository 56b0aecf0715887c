#include "profile/regular_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmoor::profile {

namespace {

std::string refused(const std::string &path, const std::string &why) {
    return "The file " + path + " " + why;
}

std::string systemReason(int error) {
    return std::string("cannot be read (") + std::strerror(error) + ")";
}

} // namespace

RegularFileText readRegularFile(const std::string &path, std::size_t maxSize) {
    RegularFileText out;
    if (path.empty()) {
        out.missing = true;
        return out;
    }
    // O_NONBLOCK: opening a FIFO without a writer must not wait for one; for
    // a regular file the flag changes nothing.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // Nothing at the path (or a folder on the way is missing): an empty file.
        if (errno == ENOENT || errno == ENOTDIR)
            out.missing = true;
        else
            out.error = refused(path, systemReason(errno));
        return out;
    }
    // The type is taken from the opened file, not the path, so the file
    // cannot be swapped between the check and the read.
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        out.error = refused(path, systemReason(errno));
    } else if (!S_ISREG(st.st_mode)) {
        out.error = refused(path, "is not a regular file");
    } else if (static_cast<unsigned long long>(st.st_size) > maxSize) {
        out.error =
            refused(path, "is larger than " + std::to_string(maxSize / (1024 * 1024)) + " MB");
    } else {
        out.text.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        // Read until end of file, never past the size checked above: a file
        // that grows meanwhile is cut there rather than read without bound.
        while (got < out.text.size()) {
            const ssize_t n = ::read(fd, out.text.data() + got, out.text.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                out.error = refused(path, systemReason(errno));
                break;
            }
            if (n == 0)
                break; // the file shrank meanwhile: keep what is there
            got += static_cast<std::size_t>(n);
        }
        out.text.resize(out.error.empty() ? got : 0);
    }
    ::close(fd);
    return out;
}

} // namespace velmoor::profile
