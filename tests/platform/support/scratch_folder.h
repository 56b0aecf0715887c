// A fresh folder for one test, made the process's temporary folder (TMPDIR)
// for as long as the test runs, so that nothing touches the real cover.jpg.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velmoor::testing {

class ScratchFolder {
public:
    ScratchFolder() {
        if (const char *old = std::getenv("TMPDIR")) {
            hadTmpdir_ = true;
            oldTmpdir_ = old;
        }
        std::string pattern = std::filesystem::temp_directory_path() / "velmoor-test.XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a scratch folder");
        path_ = pattern;
        ::setenv("TMPDIR", path_.c_str(), 1);
    }
    ~ScratchFolder() {
        if (hadTmpdir_)
            ::setenv("TMPDIR", oldTmpdir_.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    const std::filesystem::path &path() const { return path_; }
    std::string file(std::string_view name) const { return (path_ / name).string(); }

    // Writes bytes as a file of the folder and returns its path.
    std::string write(std::string_view name, std::string_view bytes) const {
        const std::string p = file(name);
        std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return p;
    }

    static std::string read(const std::filesystem::path &p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path path_;
    bool hadTmpdir_ = false;
    std::string oldTmpdir_;
};

} // namespace velmoor::testing
