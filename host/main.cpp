// plugin-host: the reference host. Loads one plug-in with dlopen and drives
// its exports from the main thread, the way the home-library manager does.
#include "comma_text.h"
#include "plugin_library.h"
#include "terminal_text.h"

#include <velmoor/plugin.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

// The message-box function this host offers to the plug-ins.
VELMOOR_EXPORT(void) VelmoorHostMessageBox(const char *text, const char *caption) {
    std::string line = std::string(caption ? caption : "") + ": " + (text ? text : "");
    std::fprintf(stderr, "%s\n", velmoor::host::toTerminal(line).c_str());
}

namespace {

int usage() {
    std::cerr << "usage:\n"
                 "  plugin-host info LIB\n"
                 "  plugin-host import LIB FILE [--show-errors] [--error-max N] [--raw]\n"
                 "  plugin-host run LIB\n";
    return 2;
}

int info(const velmoor::host::PluginLibrary &lib) {
    std::cout << "type: " << int(lib.type()) << "\n";
    for (int i = 0; i < 2; ++i) {
        std::string s;
        if (lib.name(static_cast<std::uint8_t>(i), s))
            std::cout << "name " << i << ": \"" << velmoor::host::toTerminal(s) << "\"\n";
        else
            std::cout << "name " << i << ": (none)\n";
    }
    return 0;
}

int import(const velmoor::host::PluginLibrary &lib, int argc, char **argv) {
    if (argc < 4)
        return usage();
    const char *file = argv[3];
    bool showErrors = false, raw = false;
    long errorMax = 255;
    for (int i = 4; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--show-errors"))
            showErrors = true;
        else if (!std::strcmp(argv[i], "--raw"))
            raw = true;
        else if (!std::strcmp(argv[i], "--error-max") && i + 1 < argc)
            errorMax = std::strtol(argv[++i], nullptr, 10);
        else
            return usage();
    }
    if (lib.type() != VELMOOR_TYPE_IMPORT) {
        std::cerr << "not an import plug-in\n";
        return 2;
    }
    char *result = nullptr;
    std::int32_t status = 12345;
    unsigned char errorText[256] = {0};
    std::uint8_t outFlag = 0xFF;
    lib.importExecute()(&result, file, &status, errorText, static_cast<std::int32_t>(errorMax),
                        &outFlag, 0, showErrors ? 1 : 0);
    std::string text = result ? result : "";
    std::free(result); // the shared heap of this platform
    if (raw) {
        std::cout << text;
        std::cout.flush();
        return status == 0 ? 0 : 1;
    }
    std::cout << "status: " << status << "\n";
    if (!showErrors && errorText[0])
        std::cout << "error: "
                  << velmoor::host::toTerminal(
                         std::string(reinterpret_cast<char *>(errorText) + 1, errorText[0]))
                  << "\n";
    for (const auto &line : velmoor::host::splitCommaText(text))
        std::cout << velmoor::host::toTerminal(line) << "\n";
    return status == 0 ? 0 : 1;
}

int run(const velmoor::host::PluginLibrary &lib) {
    lib.toolExecute()(0);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3)
        return usage();
    try {
        velmoor::host::PluginLibrary lib(argv[2]);
        const std::string cmd = argv[1];
        if (cmd == "info")
            return info(lib);
        if (cmd == "import")
            return import(lib, argc, argv);
        if (cmd == "run")
            return run(lib);
        return usage();
    } catch (const std::exception &e) {
        std::cerr << "plugin-host: " << e.what() << "\n";
        return 2;
    }
}
