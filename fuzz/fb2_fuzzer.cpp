// Feeds arbitrary files to Carvolo, the FB2 import plug-in.
#include "import_harness.h"

// The plug-in's own export, linked in from its shared library.
VELMOOR_EXTERN_C void Execute(char **, const char *, int32_t *, unsigned char *, int32_t, uint8_t *,
                              uint32_t, uint8_t);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    velmoor::fuzz::importInput(Execute, data, size);
    return 0;
}
