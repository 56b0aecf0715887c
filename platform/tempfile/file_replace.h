// Replacing a file in a folder that other users can write to (the shared
// temporary folder): the content goes into a new file created exclusively
// beside the target and is then renamed over it, so that a link planted under
// the target's name is replaced, never followed, and a reader never sees a
// half-written file.
#pragma once

#include <string>
#include <string_view>

namespace velmoor::tempfile {

// The new content written in pieces, for content too large to hold in memory
// at once. Nothing replaces the target until commit(); a replacement given up
// (or destroyed uncommitted) leaves nothing behind.
class FileReplacement {
public:
    // Creates the new file beside path.
    explicit FileReplacement(const std::string &path);
    ~FileReplacement();
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    bool isOpen() const;
    bool write(std::string_view bytes);
    // Closes the new file and renames it over the target.
    bool commit();

private:
    void discard();

    std::string path_, temp_;
#ifdef _WIN32
    void *handle_ = nullptr; // HANDLE of the new file, null once closed
#else
    int fd_ = -1;
#endif
};

// Writes bytes as the new content of path. False, with nothing left behind,
// when the file cannot be created, written or renamed.
bool replaceFile(const std::string &path, std::string_view bytes);

} // namespace velmoor::tempfile
