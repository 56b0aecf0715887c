/*
 * Turns a field type into the name of its enumerator.
 */
#include "velmoor/dataaccess/field_type.h"

#include <array>

namespace velmoor::da {

QString fieldTypeName(FieldType type) {
    static constexpr std::array names{
        "ftUnknown",    "ftString",     "ftSmallint", "ftInteger",     "ftWord",      "ftBoolean",
        "ftFloat",      "ftCurrency",   "ftBCD",      "ftDate",        "ftTime",      "ftDateTime",
        "ftBytes",      "ftVarBytes",   "ftAutoInc",  "ftBlob",        "ftMemo",      "ftGraphic",
        "ftFmtMemo",    "ftParadoxOle", "ftDBaseOle", "ftTypedBinary", "ftCursor",    "ftFixedChar",
        "ftWideString", "ftLargeint",   "ftADT",      "ftArray",       "ftReference", "ftDataSet"};
    // The type's integer value indexes the table, so 3 gives "ftInteger"; a value below 0 or at 30
    // or above gives "ftUnknown".
    const int i = int(type);
    return QString::fromLatin1(i >= 0 && i < int(names.size()) ? names[size_t(i)] : names[0]);
}

} // namespace velmoor::da
