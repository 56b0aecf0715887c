#include "common/import_frame.h"

#include "common/text_rules.h"

#include <abi/shared_heap.h>
#include <abi/short_string.h>
#include <messagebox/message_box.h>

#include <string>

namespace velmoor::importers {

namespace {

constexpr std::string_view kCannotOpenText = "Error opening file";

enum class Outcome { Read, CannotOpen, WrongRoot };

// On success text is the comma-separated form on the shared heap (NULL when
// empty), ready to be stored in ResultText as it is.
Outcome readDocument(const ImportFormat &format, const char *fileName, char *&text) {
    const codepage::CodePage codePage;
    XmlDocument document(codePage);
    if (!document.load(fileName))
        return Outcome::CannotOpen;
    if (!equalsIgnoreAsciiCase(document.root().name(), format.rootName))
        return Outcome::WrongRoot;
    // The lines never hold much more than the file's text.
    ImportResultList lines(codePage, document.fileSize());
    format.walk(document, lines);
    text = lines.releaseCommaText();
    return Outcome::Read;
}

void reportFailure(const ImportFormat &format, const ImportCall &call, Outcome outcome) {
    const bool wrongRoot = outcome == Outcome::WrongRoot;
    const std::string_view text = wrongRoot ? format.wrongRootText : kCannotOpenText;
    try {
        if (call.showErrors)
            messagebox::showMessageBox(std::string(text), "Error", wrongRoot);
        else
            abi::writeShortString(call.errorText, text,
                                  static_cast<std::uint8_t>(call.errorTextMax & 0xFF));
    } catch (...) {
        // A failing message box must not cost the host its outcome code.
    }
    if (call.status)
        *call.status = wrongRoot ? -2 : -1;
    if (call.outFlag)
        *call.outFlag = 0;
    abi::storeResultText(call.resultText, {}); // releases only, cannot throw
}

} // namespace

void executeImport(const ImportFormat &format, const ImportCall &call) noexcept {
    if (call.outFlag)
        *call.outFlag = 0;
    Outcome outcome = Outcome::CannotOpen;
    try {
        char *text = nullptr;
        outcome = readDocument(format, call.fileName, text);
        if (outcome == Outcome::Read) {
            if (call.resultText) {
                abi::sharedFree(*call.resultText);
                *call.resultText = text;
            } else {
                abi::sharedFree(text);
            }
            if (call.status)
                *call.status = 0;
            return;
        }
    } catch (...) {
        // Out of memory or a broken converter: the file could not be read.
        outcome = Outcome::CannotOpen;
    }
    reportFailure(format, call, outcome);
}

} // namespace velmoor::importers
