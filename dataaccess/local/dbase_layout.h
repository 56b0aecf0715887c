#pragma once

#include <QString>

#include <shapefil.h>

#include <string>
#include <vector>

namespace velmoor::codepage {
class CodePage;
}

namespace velmoor::da::detail {

// What a dBASE field's bytes become in SQL. Text, numbers, logicals, dates
// and memos are written as characters; the Visual FoxPro types after them
// are binary, little-endian.
enum class Kind {
    Text,
    Integer,
    Real,
    Logical,
    Date,
    Memo,
    Raw,
    Int32,    // I: 32-bit integer
    Currency, // Y: 64-bit integer of ten-thousandths
    Double,   // B (eight bytes wide): IEEE double
    DateTime, // T: Julian day, then milliseconds since midnight
    VarText,  // V: text of up to its width, length in its last byte
    VarBytes, // Q: the same, bytes
    // dBASE 7's binary fields (see level7Integer and the others)
    Level7Integer,   // I and +: 32-bit integer
    Level7Double,    // O: IEEE double
    Level7Timestamp, // @: milliseconds as a double
};

struct Column {
    QString name;
    char native = 'C';
    int width = 0;
    int decimals = 0;
    int offset = 0; // in the record, counting the deletion flag
    Kind kind = Kind::Text;
    int field = 0; // the field's number in the file
    // Bits of the hidden _NullFlags field (-1: none): the value is NULL;
    // a V or Q field holds fewer bytes than its width.
    int nullBit = -1;
    int varBit = -1;
    bool autoIncrement = false;
    bool binaryMemo = false; // W, G, P and memo-style B: bytes, never text
};

// The fields as the table shows them, and what the file holds besides.
struct Layout {
    std::vector<Column> columns;
    int fieldCount = 0;       // in the file, _NullFlags included
    int nullFlagsOffset = -1; // of the _NullFlags field in the record
    int nullFlagsWidth = 0;
};

// The iconv name of a dBASE language-driver byte (header byte 29); empty
// for none we know, which then reads in the folder's or system code page.
std::string codePageOfDriver(int driver);

// The kind of a field's bytes by its type letter and width (the letters of
// dBASE III to 5 and FoxPro); sets binaryMemo for memos of bytes.
Kind kindOf(char native, int width, int decimals, bool &binaryMemo);

// Two fields of one name: the later ones are told apart by a suffix, as
// other readers of such files do ("ID", "ID_2").
void distinctNames(std::vector<Column> &columns);

// Opens a dBASE file and checks that it is whole (access as for DBFOpen);
// nullptr with a message naming the file when it is missing or damaged.
DBFHandle openChecked(const QString &path, QString &error, const char *access);

// The last error shapelib reported on this thread (cleared by the call):
// its own calls often answer success regardless.
QString takeShapelibError();

// The fields of an open file; names are read in its code page.
Layout layoutOf(DBFHandle dbf, const codepage::CodePage &cp);

// Whether the file still has the fields the table was made with.
bool sameLayout(DBFHandle dbf, const Layout &layout);

// Whether bit `bit` of the _NullFlags field is set in `tuple` (a record
// with its deletion flag).
inline bool nullFlag(const Layout &layout, const char *tuple, int bit) {
    return bit >= 0 && bit / 8 < layout.nullFlagsWidth &&
           (static_cast<unsigned char>(tuple[layout.nullFlagsOffset + bit / 8]) >> (bit % 8)) & 1;
}

} // namespace velmoor::da::detail
