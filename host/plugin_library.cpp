#include "plugin_library.h"

#include <cstring>
#include <dlfcn.h>

namespace velmoor::host {

PluginLibrary::PluginLibrary(const std::string &path) : path_(path) {
    // A bare file name would make dlopen search the library path instead of
    // the folder the user means.
    std::string where = path.find('/') == std::string::npos ? "./" + path : path;
    handle_ = dlopen(where.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
        throw std::runtime_error(std::string("cannot load plug-in: ") + dlerror());
}

PluginLibrary::~PluginLibrary() {
    if (handle_)
        dlclose(handle_);
}

void *PluginLibrary::symbol(const char *name) const {
    void *p = dlsym(handle_, name);
    if (!p)
        throw std::runtime_error(path_ + " does not export " + name);
    return p;
}

std::uint8_t PluginLibrary::type() const {
    return reinterpret_cast<VelmoorGetTypeFn>(symbol("GetType"))();
}

bool PluginLibrary::name(std::uint8_t index, std::string &out) const {
    // A canary length byte tells an untouched buffer from an empty answer.
    unsigned char buffer[VELMOOR_NAME_BUFFER_SIZE];
    std::memset(buffer, 0xA5, sizeof buffer);
    nameFunction()(buffer, index);
    bool untouched = true;
    for (unsigned char b : buffer)
        untouched = untouched && b == 0xA5;
    if (untouched)
        return false;
    out.assign(reinterpret_cast<const char *>(buffer) + 1, buffer[0]);
    return true;
}

VelmoorGetNameFn PluginLibrary::nameFunction() const {
    return reinterpret_cast<VelmoorGetNameFn>(symbol("GetName"));
}

VelmoorImportExecuteFn PluginLibrary::importExecute() const {
    return reinterpret_cast<VelmoorImportExecuteFn>(symbol("Execute"));
}

VelmoorToolExecuteFn PluginLibrary::toolExecute() const {
    return reinterpret_cast<VelmoorToolExecuteFn>(symbol("Execute"));
}

} // namespace velmoor::host
