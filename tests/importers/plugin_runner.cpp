#include "plugin_runner.h"

#include <comma_text.h>

#include <velmoor/plugin.h>

#include <cstdlib>
#include <cstring>

namespace {

std::vector<std::string> shownMessages;

// The tests speak windows-1251 unless a test says otherwise.
const bool codePageChosen = (::setenv("VELMOOR_CODEPAGE", "CP1251", 1), true);

} // namespace

VELMOOR_EXPORT(void) VelmoorHostMessageBox(const char *text, const char *caption) {
    shownMessages.push_back(std::string(caption) + ": " + text);
}

namespace velmoor::testing {

std::string ImportOutcome::errorString() const {
    return std::string(reinterpret_cast<const char *>(errorText.data()) + 1, errorText[0]);
}

const ImportPlugin &ImportPlugin::carvolo() {
    static const ImportPlugin plugin(CARVOLO_LIBRARY);
    return plugin;
}

const ImportPlugin &ImportPlugin::tessane() {
    static const ImportPlugin plugin(TESSANE_LIBRARY);
    return plugin;
}

ImportOutcome ImportPlugin::import(const char *fileName, std::uint8_t showErrors,
                                   std::int32_t errorTextMax) const {
    (void)codePageChosen;
    shownMessages.clear();
    ImportOutcome out;
    out.errorText.fill(kUntouched);
    out.status = 12345;
    out.outFlag = 0xFF;
    // A string handed out earlier: the plug-in must release it.
    char *result = ::strdup("previous result");
    library_.importExecute()(&result, fileName, &out.status, out.errorText.data(), errorTextMax,
                             &out.outFlag, 0xDEADBEEF, showErrors);
    out.resultIsNull = result == nullptr;
    out.resultText = result ? result : "";
    std::free(result);
    out.lines = host::splitCommaText(out.resultText);
    out.messages = shownMessages;
    return out;
}

} // namespace velmoor::testing
