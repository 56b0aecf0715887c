#include "import_harness.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace velmoor::fuzz {

namespace {

[[noreturn]] void fail(const char *what) {
    std::fprintf(stderr, "import harness: %s\n", what);
    std::abort();
}

std::string privateFolder;

void removePrivateFolder() {
    std::error_code ec;
    std::filesystem::remove_all(privateFolder, ec);
}

// A folder of this process's own, made once and set as TMPDIR, so that the
// pictures the plug-ins write (cover.jpg, face.jpg) land there and the input
// file sits beside them. Removed when the run ends normally; after a crash it
// stays for a look at the last pictures.
const std::string &inputPath() {
    static const std::string path = [] {
        std::error_code ec;
        privateFolder = (std::filesystem::temp_directory_path(ec) / "velmoor-fuzz.XXXXXX").string();
        if (ec || !::mkdtemp(privateFolder.data()))
            fail("cannot create a temporary folder");
        ::setenv("TMPDIR", privateFolder.c_str(), 1);
        std::atexit(removePrivateFolder);
        return privateFolder + "/input";
    }();
    return path;
}

void writeInput(const std::uint8_t *data, std::size_t size) {
    const int fd = ::open(inputPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        fail("cannot write the input file");
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            fail("cannot write the input file");
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    ::close(fd);
}

} // namespace

void importInput(VelmoorImportExecuteFn execute, const std::uint8_t *data, std::size_t size) {
    writeInput(data, size);
    // The first byte picks the error-text limit, so short limits (and the
    // 256 whose low byte is 0) are covered as well.
    const std::int32_t errorTextMax = size > 0 ? 0x100 | data[0] : 255;
    unsigned char errorText[256];
    std::memset(errorText, 0xEE, sizeof errorText);
    char *result = static_cast<char *>(std::malloc(16)); // "handed out earlier"
    std::strcpy(result, "previous");
    std::int32_t status = 12345;
    std::uint8_t outFlag = 0xFF;
    execute(&result, inputPath().c_str(), &status, errorText, errorTextMax, &outFlag, 0, 0);
    if (status != 0 && status != -1 && status != -2)
        fail("Status is not 0, -1 or -2");
    if (outFlag != 0)
        fail("OutFlag is not 0");
    if (status != 0 && result != nullptr)
        fail("ResultText is not empty after a failure");
    if (status != 0 && errorText[0] > (errorTextMax & 0xFF))
        fail("ErrorText is longer than ErrorTextMax allows");
    if (status == 0 && errorText[0] != 0xEE)
        fail("ErrorText was written on success");
    if (result != nullptr && std::strlen(result) == 0)
        fail("an empty ResultText must be NULL");
    std::free(result);
}

} // namespace velmoor::fuzz
