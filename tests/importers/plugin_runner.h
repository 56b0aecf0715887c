// Runs the import plug-ins in this process the way a host does: loaded with
// dlopen, Execute called with the host's variables, the result released with
// the shared heap, and message boxes caught by the host's message-box function
// that this test program exports.
#pragma once

#include <plugin_library.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velmoor::testing {

// ErrorText is filled with this byte before every call, so that a byte the
// plug-in did not write can be told apart.
constexpr unsigned char kUntouched = 0xEE;

struct ImportOutcome {
    std::int32_t status = 0;
    bool resultIsNull = true;
    std::string resultText;         // exactly as received
    std::vector<std::string> lines; // read back from the comma-separated form
    std::array<unsigned char, 256> errorText{};
    std::uint8_t outFlag = 0;
    std::vector<std::string> messages; // "caption: text" per message box

    // The length-prefixed ErrorText as a string (its length byte counts).
    std::string errorString() const;
};

class ImportPlugin {
public:
    static const ImportPlugin &carvolo();
    static const ImportPlugin &tessane();

    ImportOutcome import(const char *fileName, std::uint8_t showErrors = 0,
                         std::int32_t errorTextMax = 255) const;
    ImportOutcome import(const std::string &fileName) const { return import(fileName.c_str()); }

    const host::PluginLibrary &library() const { return library_; }

private:
    explicit ImportPlugin(const char *path) : library_(path) {}
    host::PluginLibrary library_;
};

} // namespace velmoor::testing
