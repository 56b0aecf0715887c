#include "common/plugin_names.h"

#include <abi/short_string.h>

namespace velmoor::importers {

void answerImportName(unsigned char *result, std::uint8_t index, std::string_view extension,
                      std::string_view description) {
    if (index == 0)
        abi::writeShortString(result, extension);
    else if (index == 1)
        abi::writeShortString(result, description);
}

} // namespace velmoor::importers
