/*
 * Builds a dBASE test table through shapelib by creating the file in the given code page, adding
 * each field, letting the caller's callback write records, then closing it.
 */
#include "dbase_fixture.h"

#include <QFile>

#include <gtest/gtest.h>

namespace velmoor::da::test {

void writeDbaseTable(const QString &path, const char *codePage,
                     const std::vector<DbaseField> &fields,
                     const std::function<void(DBFHandle)> &fill) {
    DBFHandle h = DBFCreateEx(QFile::encodeName(path).constData(), codePage);
    EXPECT_NE(h, nullptr) << path.toStdString();
    // Returning here keeps fill from ever getting a null handle.
    if (!h)
        return;
    for (const DbaseField &f : fields)
        EXPECT_GE(DBFAddNativeFieldType(h, f.name, f.type, f.width, f.decimals), 0) << f.name;
    fill(h);
    // Records must be written before this close releases the handle.
    DBFClose(h);
}

} // namespace velmoor::da::test
