// A plug-in library loaded with dlopen, and its exports.
#pragma once

#include <velmoor/plugin.h>

#include <stdexcept>
#include <string>

namespace velmoor::host {

class PluginLibrary {
public:
    explicit PluginLibrary(const std::string &path);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary &) = delete;
    PluginLibrary &operator=(const PluginLibrary &) = delete;

    std::uint8_t type() const;
    // The display string of an index, or nullopt-like empty with ok=false when
    // the plug-in left the buffer untouched.
    bool name(std::uint8_t index, std::string &out) const;

    VelmoorGetNameFn nameFunction() const;
    VelmoorImportExecuteFn importExecute() const;
    VelmoorToolExecuteFn toolExecute() const;

private:
    void *symbol(const char *name) const;
    void *handle_ = nullptr;
    std::string path_;
};

} // namespace velmoor::host
