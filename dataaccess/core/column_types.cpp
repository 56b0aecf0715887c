/*
 * Gives a type to each column still marked ftUnknown, guessing it from the value type of the first
 * row; the switch maps five Qt value types to field types.
 */
#include "column_types.h"

namespace velmoor::da::detail {

void typeFromValues(std::vector<ColumnType> &columns, const Row *first) {
    if (!first)
        return;
    // Bounded by both counts, so a short row leaves the later columns unknown.
    for (size_t i = 0; i < columns.size() && int(i) < first->columnCount(); ++i) {
        // A type that is already set is kept.
        if (columns[i].type != ftUnknown)
            continue;
        switch (first->value(int(i)).typeId()) {
        case QMetaType::LongLong:
            columns[i].type = ftInteger;
            break;
        case QMetaType::Bool:
            columns[i].type = ftBoolean;
            break;
        case QMetaType::Double:
            columns[i].type = ftFloat;
            break;
        case QMetaType::QString:
            columns[i].type = ftString;
            break;
        case QMetaType::QByteArray:
            columns[i].type = ftBlob;
            break;
        default:
            break;
        }
    }
}

} // namespace velmoor::da::detail
