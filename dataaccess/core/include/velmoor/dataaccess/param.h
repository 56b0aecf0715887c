#pragma once

#include "velmoor/dataaccess/field_type.h"

#include <QString>
#include <QVariant>

namespace velmoor::da {

// One `:name` parameter of a query.
class Param {
public:
    explicit Param(QString name) : name_(std::move(name)) {}

    const QString &name() const { return name_; }
    FieldType dataType() const { return type_; }
    QVariant value() const { return value_; }
    // No value given yet; the statement then gets NULL.
    bool isNull() const { return !value_.isValid() || value_.isNull(); }

    // Sets the value and the type ftString; an empty string is a value.
    void setAsString(const QString &text) {
        // A null QString would reach the driver as NULL.
        value_ = QVariant(text.isNull() ? QString(0, QChar()) : text);
        type_ = ftString;
    }
    void setValue(const QVariant &value, FieldType type) {
        value_ = value;
        type_ = type;
    }
    void clear() {
        value_ = QVariant();
        type_ = ftUnknown;
    }

private:
    QString name_;
    QVariant value_;
    FieldType type_ = ftUnknown;
};

} // namespace velmoor::da
