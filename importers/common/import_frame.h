// The Execute frame both import plug-ins share: load the file, check the root
// element, let the format's reader walk the document, hand the result list
// back in comma-separated form, or report a failure the way the caller asked.
#pragma once

#include "common/comma_text.h"
#include "common/plugin_names.h"
#include "common/xml_document.h"

#include <velmoor/plugin.h>

#include <codepage/code_page.h>

#include <cstdint>
#include <string_view>

namespace velmoor::importers {

struct ImportFormat {
    std::string_view extension;     // GetName index 0, e.g. ".FB2"
    std::string_view description;   // GetName index 1
    std::string_view rootName;      // expected root element, ASCII case ignored
    std::string_view wrongRootText; // failure text for another root
    // Appends the lines of one document; reports nothing itself.
    void (*walk)(const XmlDocument &document, ImportResultList &lines);
};

// The arguments of Execute, as the host passes them.
struct ImportCall {
    char **resultText;
    const char *fileName;
    std::int32_t *status;
    unsigned char *errorText;
    std::int32_t errorTextMax;
    std::uint8_t *outFlag;
    std::uint8_t showErrors;
};

// Runs one import. Never throws: nothing may cross the C boundary.
void executeImport(const ImportFormat &format, const ImportCall &call) noexcept;

} // namespace velmoor::importers

// Defines the three exports of an import plug-in for a format.
#define VELMOOR_DEFINE_IMPORT_PLUGIN(format)                                                       \
    VELMOOR_EXPORT(void) GetName(unsigned char *result, uint8_t index) {                           \
        velmoor::importers::answerImportName(result, index, (format).extension,                    \
                                             (format).description);                                \
    }                                                                                              \
    VELMOOR_EXPORT(uint8_t) GetType(void) {                                                        \
        return VELMOOR_TYPE_IMPORT;                                                                \
    }                                                                                              \
    VELMOOR_EXPORT(void)                                                                           \
    Execute(char **ResultText, const char *FileName, int32_t *Status, unsigned char *ErrorText,    \
            int32_t ErrorTextMax, uint8_t *OutFlag, uint32_t /*Reserved*/, uint8_t ShowErrors) {   \
        velmoor::importers::executeImport(                                                         \
            format, {ResultText, FileName, Status, ErrorText, ErrorTextMax, OutFlag, ShowErrors}); \
    }
