// Feeds arbitrary files to the Paradox table reader.
#include "local_table_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    velmoor::fuzz::readLocalTable(velmoor::fuzz::LocalFormat::Paradox, data, size);
    return 0;
}
