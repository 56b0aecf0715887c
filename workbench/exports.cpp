// The plug-in's three exports.

#include "run_window.h"

#include <abi/short_string.h>
#include <velmoor/plugin.h>

VELMOOR_EXPORT(void) GetName(unsigned char *result, uint8_t index) {
    switch (index) {
    case 0:
        velmoor::abi::writeShortString(result, " Vendril");
        break;
    case 1:
        velmoor::abi::writeShortString(result, " Vendril ");
        break;
    default:
        break; // the caller's buffer stays as it was
    }
}

VELMOOR_EXPORT(uint8_t) GetType(void) {
    return VELMOOR_TYPE_TOOL;
}

VELMOOR_EXPORT(void) Execute(uint32_t /*Reserved*/) {
    velmoor::workbench::runWorkbenchWindow();
}
