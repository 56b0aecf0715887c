#pragma once

#include "velmoor/dataaccess/field_type.h"

#include <QString>
#include <QVariant>

namespace velmoor::da {

class DataSet;

// One column of an open data set. Values are those of the data set's current
// record; a Field lives as long as the data set stays open.
class Field {
public:
    Field(DataSet *owner, int index, QString name, FieldType type, int size = 0);

    const QString &name() const { return name_; }
    FieldType dataType() const { return type_; }
    int index() const { return index_; }
    // Declared length for character and binary types, 0 when not known.
    int size() const { return size_; }
    DataSet *dataSet() const { return owner_; }

    // Value of the current record; an invalid QVariant when there is none.
    QVariant value() const;
    bool isNull() const;
    // Text value: NULL gives the empty text, a blob or memo its raw content
    // (bytes taken as Latin-1 so that none is lost), numbers and dates in
    // their plain ISO form.
    QString asString() const;

private:
    DataSet *owner_;
    int index_;
    QString name_;
    FieldType type_;
    int size_;
};

} // namespace velmoor::da
