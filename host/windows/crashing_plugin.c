/*
 * crashing-plugin.dll: an import plug-in whose Execute writes through a null
 * pointer. It exists to show that the Wine comparison notices a plug-in that
 * takes the host down, also where an emulator reports the fault oddly.
 */
#include <velmoor/plugin.h>

#include <stddef.h>
#include <string.h>

VELMOOR_EXPORT(void) GetName(unsigned char *result, uint8_t index) {
    if (index == 0) {
        result[0] = 4;
        memcpy(result + 1, ".FB2", 4);
    }
}

VELMOOR_EXPORT(uint8_t) GetType(void) {
    return VELMOOR_TYPE_IMPORT;
}

VELMOOR_EXPORT(void)
Execute(char **resultText, const char *fileName, int32_t *status, unsigned char *errorText,
        int32_t errorTextMax, uint8_t *outFlag, uint32_t reserved, uint8_t showErrors) {
    volatile int *nowhere = NULL;
    (void)resultText, (void)fileName, (void)status, (void)errorText, (void)errorTextMax;
    (void)outFlag, (void)reserved, (void)showErrors;
    *nowhere = 1;
}
