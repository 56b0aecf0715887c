#pragma once

#include "dbase_layout.h"

#include <QString>

#include <string>
#include <vector>

namespace velmoor::codepage {
class CodePage;
}

namespace velmoor::da::detail {

// dBASE 7 tables, which shapelib cannot open: after the usual 32 bytes the
// header holds the language driver's name (bytes 32 to 63) and 4 reserved
// bytes, then a 48-byte descriptor per field (a 32-byte name, the type at
// 32, width 33, decimals 34), then 0x0D; the records start where the header
// length says (field properties may come between).
struct Level7Header {
    struct Field {
        std::string name; // in the table's code page
        char type = 'C';
        int width = 0;
        int decimals = 0;
        int offset = 0; // in the record, counting the deletion flag
    };
    int records = 0;
    int headerLength = 0;
    int recordLength = 0;
    int driver = 0;         // the language-driver byte (29), often 0
    std::string driverName; // such as DB437US0 or DBWINUS0
    std::vector<Field> fields;
};

// Whether a table's version byte names dBASE 7: its low three bits are 4
// (0x04, and 0x8C with a memo file).
inline bool isLevel7Version(unsigned char version) {
    return (version & 0x07) == 4;
}

// Whether the file at `path` starts as a dBASE 7 table; false when it cannot
// be read (the other readers then say why).
bool isLevel7File(const QString &path);

// Reads the header of the dBASE 7 table at `path` and checks it against
// the file: every field inside the record, every record inside the file.
// False with a message naming the file.
bool readLevel7Header(const QString &path, Level7Header &out, QString &error);

// The fields as the table shows them; names read in `cp`.
Layout level7Layout(const Level7Header &header, const codepage::CodePage &cp);

// Whether the header still has the fields the table was made with.
bool sameLevel7Layout(const Level7Header &header, const Layout &layout);

// The iconv name of the table's code page: its language-driver byte where
// set, else its driver's name (DB437US0 is code page 437, DBWIN... is
// Windows' 1252); empty when neither names one we know.
std::string level7CodePage(const Level7Header &header);

} // namespace velmoor::da::detail
