// The Windows side of replacing a file in the temporary folder: the new file
// is created exclusively under a fresh name beside the target (CREATE_NEW
// never opens what someone else put there), then moved over the target.
#include "tempfile/file_replace.h"

#include <windows.h>

#include <cstdio>

namespace velmoor::tempfile {

namespace {

// A name beside path that is new with high likelihood; CREATE_NEW decides.
std::string candidateName(const std::string &path, unsigned attempt) {
    char suffix[40];
    std::snprintf(suffix, sizeof suffix, ".%08lx%04x",
                  static_cast<unsigned long>(GetCurrentProcessId() ^ GetTickCount()), attempt);
    return path + suffix;
}

} // namespace

FileReplacement::FileReplacement(const std::string &path) : path_(path) {
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        temp_ = candidateName(path, attempt);
        const HANDLE h = CreateFileA(temp_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_TEMPORARY, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            handle_ = h;
            return;
        }
        // Only a name already taken is worth another try.
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
            return;
    }
}

FileReplacement::~FileReplacement() {
    discard();
}

bool FileReplacement::isOpen() const {
    return handle_ != nullptr;
}

void FileReplacement::discard() {
    if (!handle_)
        return;
    CloseHandle(handle_);
    DeleteFileA(temp_.c_str());
    handle_ = nullptr;
}

bool FileReplacement::write(std::string_view bytes) {
    while (handle_ && !bytes.empty()) {
        // WriteFile takes a 32-bit count; a larger piece goes in parts.
        const DWORD chunk =
            bytes.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(bytes.size());
        DWORD n = 0;
        if (!WriteFile(handle_, bytes.data(), chunk, &n, nullptr) || n == 0) {
            discard();
            return false;
        }
        bytes.remove_prefix(n);
    }
    return handle_ != nullptr;
}

bool FileReplacement::commit() {
    if (!handle_)
        return false;
    const HANDLE h = handle_;
    handle_ = nullptr;
    if (CloseHandle(h) && MoveFileExA(temp_.c_str(), path_.c_str(),
                                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteFileA(temp_.c_str());
    return false;
}

bool replaceFile(const std::string &path, std::string_view bytes) {
    FileReplacement file(path);
    return file.write(bytes) && file.commit();
}

} // namespace velmoor::tempfile
