// The Windows side of reading a settings-like file: the same rules as on the
// other platforms (a regular file of bounded size, a missing one reads as
// empty), through the system's file functions.
#include "profile/regular_file.h"

#include <windows.h>

namespace velmoor::profile {

namespace {

std::string refused(const std::string &path, const std::string &why) {
    return "The file " + path + " " + why;
}

std::string systemReason(DWORD error) {
    return "cannot be read (system error " + std::to_string(error) + ")";
}

} // namespace

RegularFileText readRegularFile(const std::string &path, std::size_t maxSize) {
    RegularFileText out;
    if (path.empty()) {
        out.missing = true;
        return out;
    }
    // Others may read and write the file meanwhile, as with the profile
    // functions; it is read once, start to end.
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            out.missing = true;
        else
            out.error = refused(path, systemReason(error));
        return out;
    }
    // The type is taken from the opened handle, so a device or pipe named
    // where the file belongs is refused without being read.
    LARGE_INTEGER size{};
    if (GetFileType(file) != FILE_TYPE_DISK) {
        out.error = refused(path, "is not a regular file");
    } else if (!GetFileSizeEx(file, &size)) {
        out.error = refused(path, systemReason(GetLastError()));
    } else if (static_cast<unsigned long long>(size.QuadPart) > maxSize) {
        out.error =
            refused(path, "is larger than " + std::to_string(maxSize / (1024 * 1024)) + " MB");
    } else {
        out.text.resize(static_cast<std::size_t>(size.QuadPart));
        std::size_t got = 0;
        while (got < out.text.size()) {
            DWORD n = 0;
            if (!ReadFile(file, out.text.data() + got, static_cast<DWORD>(out.text.size() - got),
                          &n, nullptr)) {
                out.error = refused(path, systemReason(GetLastError()));
                break;
            }
            if (n == 0)
                break; // the file shrank meanwhile: keep what is there
            got += n;
        }
        out.text.resize(out.error.empty() ? got : 0);
    }
    CloseHandle(file);
    return out;
}

} // namespace velmoor::profile
