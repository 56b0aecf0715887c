#include "messagebox/message_box.h"

#include <velmoor/plugin.h>

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace velmoor::messagebox {

void showMessageBox(const std::string &text, const std::string &caption, bool foreground) {
#ifdef _WIN32
    // A host (a test host, say) may answer the box itself: it exports the
    // function from its executable, where GetProcAddress on the main module
    // finds it. Every other host gets the system's box.
    if (const FARPROC symbol =
            GetProcAddress(GetModuleHandleA(nullptr), VELMOOR_HOST_MESSAGE_BOX_SYMBOL)) {
        reinterpret_cast<VelmoorHostMessageBoxFn>(reinterpret_cast<void *>(symbol))(
            text.c_str(), caption.c_str());
        return;
    }
    MessageBoxA(nullptr, text.c_str(), caption.c_str(),
                MB_OK | (foreground ? MB_SETFOREGROUND : 0));
#else
    (void)foreground; // no window system to bring forward here
    // The host exports its function from the executable; look it up among all
    // symbols of the process, not just this plug-in's.
    if (void *symbol = dlsym(RTLD_DEFAULT, VELMOOR_HOST_MESSAGE_BOX_SYMBOL)) {
        reinterpret_cast<VelmoorHostMessageBoxFn>(symbol)(text.c_str(), caption.c_str());
        return;
    }
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
#endif
}

} // namespace velmoor::messagebox
