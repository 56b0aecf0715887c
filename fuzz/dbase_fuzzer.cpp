// Feeds arbitrary files to the dBASE table reader.
#include "local_table_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    velmoor::fuzz::readLocalTable(velmoor::fuzz::LocalFormat::Dbase, data, size);
    return 0;
}
