#pragma once

#include <QString>

#include <shapefil.h>

#include <vector>

namespace velmoor::da::detail {

// What a dBASE field's bytes become in SQL.
enum class Kind { Text, Integer, Real, Logical, Date, Memo, Raw };

struct Column {
    QString name;
    char native = 'C';
    int width = 0;
    int decimals = 0;
    int offset = 0; // in the record, after the deletion flag
    Kind kind = Kind::Text;
};

// Opens a dBASE file and checks that it is whole (access as for DBFOpen);
// nullptr with a message naming the file when it is missing or damaged.
DBFHandle openChecked(const QString &path, QString &error, const char *access);

// The last error shapelib reported on this thread (cleared by the call):
// its own calls often answer success regardless.
QString takeShapelibError();

// Whether the file still has the fields the table was made with.
bool sameLayout(DBFHandle dbf, const std::vector<Column> &columns);

} // namespace velmoor::da::detail
