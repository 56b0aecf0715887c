// Reading a settings-like file safely: the file is opened without blocking
// and read only when it is a regular file of a bounded size, so that a FIFO,
// a device or a huge file named where a small text file belongs cannot hang
// or exhaust the reader.
#pragma once

#include <cstddef>
#include <string>

namespace velmoor::profile {

// The most a settings, alias or profile file may hold.
inline constexpr std::size_t kMaxProfileFileSize = 16u * 1024 * 1024;

struct RegularFileText {
    std::string text;
    // True when nothing is at the path (a missing file is not an error: it
    // reads as an empty one).
    bool missing = false;
    // Empty when the file was read or is missing; otherwise a sentence that
    // names the file and says why it was refused.
    std::string error;
};

RegularFileText readRegularFile(const std::string &path, std::size_t maxSize = kMaxProfileFileSize);

} // namespace velmoor::profile
