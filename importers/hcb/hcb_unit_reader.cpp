#include "hcb_unit_reader.h"

#include <common/text_rules.h>

#include <charconv>
#include <string>

namespace velmoor::importers::hcb {

namespace {

struct UnitKey {
    std::string_view childName;
    std::string_view prefix; // key: prefix, N, suffix
    std::string_view suffix;
};

// In the order the names are compared; the first match counts.
constexpr UnitKey kUnitKeys[] = {
    {"Unit-Title", "Unit", "-title"}, {"Unit-Year", "Unit", "-Year"},
    {"Type", "Unit", "-Type"},        {"OriginLanguage", "OriginLanguage", ""},
    {"UnitAuthor", "UnitAuthor", ""}, {"StartPos", "StartPos", ""},
    {"EndPos", "EndPos", ""},         {"Serie", "LitSerie", ""},
    {"SeriePos", "Part", ""},
};

} // namespace

void readUnit(const XmlDocument &document, const XmlNode &unit, unsigned unitNumber,
              ImportResultList &lines) {
    char digits[16];
    const std::string_view number(
        digits, std::to_chars(digits, digits + sizeof digits, unitNumber).ptr - digits);
    for (XmlNode child = unit.firstChild(); child; child = child.nextChild()) {
        const std::string_view name = child.name();
        for (const UnitKey &k : kUnitKeys) {
            if (!equalsIgnoreAsciiCase(name, k.childName))
                continue;
            // Written straight into the list: a book may hold many thousands
            // of units.
            TextBuffer &out = lines.startLine();
            out.append(k.prefix);
            out.append(number);
            out.append(k.suffix);
            out.append('=');
            document.appendSystemText(out, child.valueText());
            lines.finishLine();
            break;
        }
    }
}

} // namespace velmoor::importers::hcb
