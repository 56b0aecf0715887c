#pragma once

#include <QString>

#include <shapefil.h>

#include <functional>
#include <vector>

namespace velmoor::da::test {

// A field of a dBASE table written by the tests.
struct DbaseField {
    const char *name;
    char type; // dBASE type letter
    int width;
    int decimals;
};

// Writes with shapelib a dBASE table at `path`; fill writes its records.
// codePage is shapelib's ("LDID/201" = language driver 0xC9, "" = none).
void writeDbaseTable(const QString &path, const char *codePage,
                     const std::vector<DbaseField> &fields,
                     const std::function<void(DBFHandle)> &fill);

} // namespace velmoor::da::test
