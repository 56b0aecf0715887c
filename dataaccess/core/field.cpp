/*
 * A field stores no value: its value and text come from the owning data set at the field's index,
 * so they follow that set's current record.
 */
#include "velmoor/dataaccess/field.h"

#include "velmoor/dataaccess/data_set.h"

namespace velmoor::da {

Field::Field(DataSet *owner, int index, QString name, FieldType type, int size)
    : owner_(owner), index_(index), name_(std::move(name)), type_(type), size_(size) {}

QVariant Field::value() const {
    return owner_->fieldValue(index_);
}

// An invalid QVariant also counts as null.
bool Field::isNull() const {
    const QVariant v = value();
    return !v.isValid() || v.isNull();
}

QString Field::asString() const {
    return owner_->fieldText(index_);
}

} // namespace velmoor::da
