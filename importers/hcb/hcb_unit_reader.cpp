#include "hcb_unit_reader.h"

#include <string>

namespace velmoor::importers::hcb {

namespace {

struct UnitKey {
    const char *childName;
    const char *prefix; // key: prefix, N, suffix
    const char *suffix;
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
    const std::string number = std::to_string(unitNumber);
    for (const XmlNode &child : unit.children()) {
        for (const UnitKey &k : kUnitKeys) {
            if (!child.nameIs(k.childName))
                continue;
            appendLine(lines, k.prefix + number + k.suffix, document.systemText(child.valueText()));
            break;
        }
    }
}

} // namespace velmoor::importers::hcb
