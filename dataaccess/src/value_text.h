#pragma once

#include "velmoor/dataaccess/field_type.h"

#include <QString>
#include <QVariant>

namespace velmoor::da::detail {

// A field's text value: NULL gives the empty text, bytes their raw content
// (as Latin-1, one character per byte), booleans "True"/"False", dates and
// times in ISO form, floating-point numbers without a needless exponent.
QString valueText(const QVariant &value, FieldType type);

} // namespace velmoor::da::detail
