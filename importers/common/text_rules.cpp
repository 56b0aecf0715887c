#include "common/text_rules.h"

namespace velmoor::importers {

namespace {

bool isControlOrBlank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

} // namespace

std::string_view trimControls(std::string_view text) {
    while (!text.empty() && isControlOrBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isControlOrBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

void trimControlsFrom(TextBuffer &text, std::size_t from) {
    const std::string_view kept = trimControls(text.view().substr(from));
    const std::size_t start = static_cast<std::size_t>(kept.data() - text.data());
    text.truncate(start + kept.size());
    text.erase(from, start - from);
}

} // namespace velmoor::importers
