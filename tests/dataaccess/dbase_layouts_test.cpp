// dBASE and FoxPro files that shapelib does not write: each fixture is
// written byte by byte, one table of cases per layout (field, stored bytes,
// value read, value written back).
#include "local_table_fixture.h"

#include "velmoor/dataaccess/database.h"
#include "velmoor/dataaccess/query.h"
#include "velmoor/dataaccess/session.h"
#include "velmoor/dataaccess/table.h"

#include "test_databases.h"

#include <QDate>
#include <QFile>
#include <QtEndian>

#include <functional>

namespace velmoor::da::test {
namespace {

struct RawField {
    const char *name;
    char type;
    int width;
    int decimals = 0;
    unsigned char flags = 0; // Visual FoxPro: 2 may be NULL, 1 system field
};

int recordLengthOf(const std::vector<RawField> &fields) {
    int length = 1; // the deletion flag
    for (const RawField &f : fields)
        length += f.width;
    return length;
}

// What every level's header starts with, in `size` bytes: version, date
// (1999-01-01), record count and lengths; `descriptor` bytes per field
// follow.
QByteArray headerStart(unsigned char version, int size, int descriptor,
                       const std::vector<RawField> &fields, qsizetype records) {
    QByteArray out(size, '\0');
    out[0] = char(version);
    out[1] = 99;
    out[2] = 1;
    out[3] = 1;
    qToLittleEndian<quint32>(quint32(records), out.data() + 4);
    qToLittleEndian<quint16>(quint16(size + descriptor * int(fields.size()) + 1), out.data() + 8);
    qToLittleEndian<quint16>(quint16(recordLengthOf(fields)), out.data() + 10);
    return out;
}

// The terminator of the descriptors, the records (each with its deletion
// flag) and the end mark.
void appendRecords(QByteArray &out, const std::vector<RawField> &fields,
                   const QList<QByteArray> &records) {
    out += '\r';
    for (const QByteArray &r : records) {
        EXPECT_EQ(r.size(), recordLengthOf(fields));
        out += r;
    }
    out += '\x1A';
}

// A table file: the 32-byte header (language driver at 29) and 32 bytes
// per field.
QByteArray dbfBytes(unsigned char version, unsigned char driver,
                    const std::vector<RawField> &fields, const QList<QByteArray> &records) {
    QByteArray out = headerStart(version, 32, 32, fields, records.size());
    out[29] = char(driver);
    int offset = 1;
    for (const RawField &f : fields) {
        QByteArray d(32, '\0');
        std::memcpy(d.data(), f.name, std::strlen(f.name));
        d[11] = f.type;
        qToLittleEndian<quint32>(quint32(offset), d.data() + 12);
        d[16] = char(f.width);
        d[17] = char(f.decimals);
        d[18] = char(f.flags);
        out += d;
        offset += f.width;
    }
    appendRecords(out, fields, records);
    return out;
}

QByteArray le32(qint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian<qint32>(v, b.data());
    return b;
}
QByteArray le64(qint64 v) {
    QByteArray b(8, '\0');
    qToLittleEndian<qint64>(v, b.data());
    return b;
}
QByteArray leDouble(double d) {
    quint64 bits = 0;
    std::memcpy(&bits, &d, 8);
    return le64(qint64(bits));
}

class DbaseLayouts : public LocalTableTest {
protected:
    QString writeFile(const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    QByteArray readFile(const QString &path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
};

// Visual FoxPro's binary fields, its hidden null bits, a blank character
// field, values a field cannot hold, and two fields of one name.
const std::vector<RawField> kFoxFields = {
    {"ID", 'I', 4},          {"PRICE", 'Y', 8, 4},
    {"RATE", 'B', 8, 2},     {"STAMP", 'T', 8},
    {"NAME", 'V', 10, 0, 2}, {"BIN", 'Q', 4},
    {"TITLE", 'C', 8},       {"TITLE", 'N', 5},
    {"BORN", 'D', 8},        {"_NullFlags", '0', 1, 0, 5},
};
// NAME's length bit is 0 and its null bit 1; BIN's length bit is 2.

TEST_F(DbaseLayouts, VisualFoxProFieldsReadAndWriteAsFoxProDoes) {
    const QByteArray record1 = QByteArray(" ") + le32(7) + le64(123450) + leDouble(2.5) +
                               le32(2460000) + le32(3723000) + QByteArray("short\0\0\0\0\x05", 10) +
                               QByteArray("ab\0\x02", 4) + QByteArray(8, ' ') +
                               QByteArray("  abc") + QByteArray("NotAYear") + QByteArray("\x05", 1);
    const QByteArray record2 = QByteArray(" ") + le32(-1) + le64(-5000) + leDouble(0) +
                               QByteArray(8, '\0') + QByteArray(10, '\0') + QByteArray("wxyz") +
                               QByteArray("x       ") + QByteArray("   42") +
                               QByteArray("20240230") + QByteArray("\x02", 1);
    const QString path =
        writeFile(QStringLiteral("fox.dbf"), dbfBytes(0x30, 0x03, kFoxFields, {record1, record2}));
    table.setTableName(path);
    table.open();
    struct Case {
        const char *field;
        FieldType type;
        QVariant first, second; // null: NULL
    };
    const Case cases[] = {
        {"ID", ftInteger, 7, -1},
        {"PRICE", ftCurrency, 12.345, -0.5},
        {"RATE", ftFloat, 2.5, 0.0},
        // Julian day 2460000 is 2023-02-24; zeros are no date.
        {"STAMP", ftDateTime, QStringLiteral("2023-02-24 01:02:03"), QVariant()},
        {"NAME", ftString, QStringLiteral("short"), QVariant()},
        {"BIN", ftBytes, QByteArray("ab"), QByteArray("wxyz")},
        // Blank characters are the empty text, not NULL.
        {"TITLE", ftString, QString(""), QStringLiteral("x")},
        {"TITLE_2", ftInteger, QVariant(), 42},
        // Not a year; 30 February.
        {"BORN", ftDate, QVariant(), QVariant()},
    };
    ASSERT_EQ(table.fieldCount(), int(std::size(cases))); // _NullFlags is no field
    for (int row = 0; row < 2; ++row) {
        table.moveTo(row);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.field) + " of record " + std::to_string(row + 1));
            const Field &f = table.fieldByName(QString::fromLatin1(c.field));
            EXPECT_EQ(f.dataType(), c.type);
            const QVariant &expected = row == 0 ? c.first : c.second;
            ASSERT_EQ(f.isNull(), expected.isNull());
            if (expected.typeId() == QMetaType::Double) {
                EXPECT_DOUBLE_EQ(f.value().toDouble(), expected.toDouble());
            } else if (!expected.isNull()) {
                EXPECT_EQ(f.value().toString(), expected.toString());
            }
        }
    }
    // A blank character field is found by the empty text.
    table.setFilter(QStringLiteral("TITLE = ''"));
    table.setFiltered(true);
    EXPECT_EQ(table.recordCount(), 1);
    table.setFiltered(false);

    // Written back as FoxPro writes them: record 1 gets new values, NAME
    // its full width (no length byte), record 2's NAME a short text.
    table.first();
    table.setFieldValue(0, 0, -5);
    table.setFieldValue(0, 1, 1.5);
    table.setFieldValue(0, 2, -0.25);
    table.setFieldValue(0, 3, QStringLiteral("2001-02-03 04:05:06"));
    table.setFieldValue(0, 4, QStringLiteral("tenletters"));
    table.setFieldValue(1, 4, QStringLiteral("éx"));
    table.setFieldValue(1, 3, QVariant());
    // The types FoxPro keeps to itself are refused, by name.
    EXPECT_TRUE(errorOf([&] {
                    table.setFieldValue(0, 5, QByteArray("zz"));
                }).contains(QStringLiteral("BIN")));

    const QByteArray bytes = readFile(path);
    const int data = 32 + 32 * int(kFoxFields.size()) + 1;
    const int length = 1 + 4 + 8 + 8 + 8 + 10 + 4 + 8 + 5 + 8 + 1;
    const QByteArray r1 = bytes.mid(data, length);
    const QByteArray r2 = bytes.mid(data + length, length);
    EXPECT_EQ(r1.mid(1, 4), le32(-5));
    EXPECT_EQ(r1.mid(5, 8), le64(15000));
    EXPECT_EQ(r1.mid(13, 8), leDouble(-0.25));
    EXPECT_EQ(r1.mid(21, 8), le32(2451944) + le32((4 * 3600 + 5 * 60 + 6) * 1000));
    EXPECT_EQ(r1.mid(29, 10), QByteArray("tenletters"));
    EXPECT_EQ(r1.back(), '\x04'); // length bit cleared; BIN's bit 2 as it was
    EXPECT_EQ(r2.mid(29, 10), QByteArray("\xE9x\0\0\0\0\0\0\0\x02", 10));
    EXPECT_EQ(r2.back(), '\x01'); // short NAME, not NULL any more
    EXPECT_EQ(r2.mid(21, 8), QByteArray(8, '\0'));
    // The header's date of the last change is today's.
    const QDate today = QDate::currentDate();
    const char date[] = {char(today.year() - 1900), char(today.month()), char(today.day())};
    EXPECT_EQ(bytes.mid(1, 3), QByteArray(date, 3));
    table.close();
    table.open();
    EXPECT_EQ(column(table, QStringLiteral("NAME")),
              (QStringList{QStringLiteral("tenletters"), QStringLiteral("éx")}));
}

// A new record's autoincrement field takes the counter of the field's
// descriptor, which moves on by its step, as FoxPro does.
TEST_F(DbaseLayouts, AFoxProAutoincrementFieldCountsOnInItsDescriptor) {
    QByteArray bytes = dbfBytes(0x31, 0x03, {{"ID", 'I', 4, 0, 0x0C}, {"NAME", 'C', 4}},
                                {QByteArray(" ") + le32(1) + QByteArray("one ")});
    bytes[32 + 19] = 5; // the next value
    bytes[32 + 23] = 2; // the step
    const QString path = writeFile(QStringLiteral("auto.dbf"), bytes);
    table.setTableName(path);
    table.open();
    EXPECT_EQ(table.fieldByName(QStringLiteral("ID")).dataType(), ftAutoInc);
    table.appendRecord({QVariant(), QStringLiteral("two")});
    table.appendRecord({QVariant(), QStringLiteral("six")});
    EXPECT_EQ(column(table, QStringLiteral("ID")),
              (QStringList{QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("7")}));
    EXPECT_EQ(readFile(path).mid(32 + 19, 4), le32(9));
}

// A folder alias: files that name no code page read in the alias's
// LANGDRIVER, files that name one (Mazovia, Kamenický: tables of our own)
// in theirs, and a damaged file is left out with a word, not the folder.
TEST_F(DbaseLayouts, AFolderAliasConnectsWithoutItsDamagedFiles) {
    const std::vector<RawField> title = {{"TITLE", 'C', 6}};
    struct Case {
        const char *file;
        unsigned char driver;
        QByteArray stored;
        QString read;
    };
    const Case cases[] = {
        {"plain.dbf", 0x00, "\xAA\xAE\xE2", QStringLiteral("кот")}, // CP866, the alias's
        {"polish.dbf", 0x69, "\x9C\xA2\x64\xA6", QStringLiteral("Łódź")},
        {"czech.dbf", 0x68, "\x80\x65\x63\x68", QStringLiteral("Čech")},
        {"cyrillic.dbf", 0xC9, "\xEA\xEE\xF2", QStringLiteral("кот")}, // Windows-1251
    };
    for (const Case &c : cases)
        writeFile(QString::fromLatin1(c.file),
                  dbfBytes(0x03, c.driver, title, {" " + c.stored.leftJustified(6, ' ')}));
    writeFile(QStringLiteral("broken.dbf"), "not a table at all, only text");
    writeFile(QStringLiteral("broken.db"), QByteArray(3000, '\x7F'));

    AliasFolder aliases;
    aliases.write(
        QStringLiteral("[shelf]\nTYPE=STANDARD\nPATH=%1\nLANGDRIVER=CP866\n").arg(dir.path()));
    Database &db = Session::defaultSession().openDatabase(QStringLiteral("shelf"));
    ASSERT_TRUE(db.connected());
    const QString notice = db.connectNotice();
    EXPECT_TRUE(notice.contains(dir.filePath(QStringLiteral("broken.dbf"))))
        << notice.toStdString();
    EXPECT_TRUE(notice.contains(dir.filePath(QStringLiteral("broken.db")))) << notice.toStdString();
    EXPECT_TRUE(notice.startsWith(QStringLiteral("2 of the tables")));
    const QStringList names = Session::defaultSession().tableNames(QStringLiteral("shelf"));
    EXPECT_FALSE(names.contains(QStringLiteral("broken.dbf")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        Table t;
        t.setDatabaseName(QStringLiteral("shelf"));
        t.setTableName(QString::fromLatin1(c.file));
        t.open();
        EXPECT_EQ(column(t, QStringLiteral("TITLE")), QStringList{c.read});
        // Written back in the same code page; a letter it lacks is refused.
        t.setFieldValue(0, 0, c.read.left(2));
        EXPECT_EQ(readFile(dir.filePath(QString::fromLatin1(c.file))).mid(32 + 32 + 1 + 1, 6),
                  c.stored.left(2).leftJustified(6, ' '));
        EXPECT_TRUE(errorOf([&] {
                        t.setFieldValue(0, 0, QStringLiteral("日"));
                    }).contains(QStringLiteral("cannot hold")));
    }
    Session::defaultSession().closeAll();

    // A code page nobody knows is the alias's fault, said at connect.
    aliases.write(
        QStringLiteral("[shelf]\nTYPE=STANDARD\nPATH=%1\nLANGDRIVER=NO-SUCH\n").arg(dir.path()));
    EXPECT_TRUE(errorOf([] {
                    Session::defaultSession().openDatabase(QStringLiteral("shelf"));
                }).contains(QStringLiteral("LANGDRIVER")));
}

// Character fields lose the blanks or NULs that pad them at the end, and
// nothing else: around the 8-byte steps the scan takes, with a NUL inside
// the text, and with letters of the code page anywhere.
TEST_F(DbaseLayouts, CharacterFieldsLoseOnlyTheirPadding) {
    struct Case {
        QByteArray stored; // padded with blanks to 20
        QString read;
    };
    const Case cases[] = {
        {"abc", QStringLiteral("abc")},
        {QByteArray("abc\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 20), QStringLiteral("abc")},
        {QByteArray("abc \0 \0", 7), QStringLiteral("abc")},
        {"  lead", QStringLiteral("  lead")},
        {"", QString()},
        {"12345678", QStringLiteral("12345678")},
        {"1234567 ", QStringLiteral("1234567")},
        {"123456789012", QStringLiteral("123456789012")},
        {"12345678901234567890", QStringLiteral("12345678901234567890")},
        {"1234567        x", QStringLiteral("1234567        x")},
        {QByteArray("a\0b", 3), QString::fromLatin1("a\0b", 3)},
        {QByteArray("12345678a\0b", 11), QString::fromLatin1("12345678a\0b", 11)},
        {"12345678\xEA\xEE\xF2", QStringLiteral("12345678кот")},
        {"\xEA\xEE\xF2 12345678", QStringLiteral("кот 12345678")},
    };
    QList<QByteArray> records;
    for (const Case &c : cases)
        records << " " + c.stored.leftJustified(20, ' ');
    table.setTableName(
        writeFile(QStringLiteral("text.dbf"), dbfBytes(0x03, 0xC9, {{"TITLE", 'C', 20}}, records)));
    table.open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.toHex().toStdString());
        ASSERT_FALSE(table.eof());
        EXPECT_EQ(table.field(0).value().toString(), c.read);
        table.next();
    }
    table.close();

    // The same through SQL: a field taken twice in a record, and values an
    // aggregate keeps from record to record.
    AliasFolder aliases;
    aliases.write(QStringLiteral("[shelf]\nTYPE=STANDARD\nPATH=%1\n").arg(dir.path()));
    Query twice;
    twice.setDatabaseName(QStringLiteral("shelf"));
    twice.setSqlText(QStringLiteral("SELECT TITLE, TITLE || '|' FROM \"text.dbf\""));
    twice.open();
    QStringList reads;
    QString largest;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.toHex().toStdString());
        ASSERT_FALSE(twice.eof());
        EXPECT_EQ(twice.fieldText(0), c.read);
        EXPECT_EQ(twice.fieldText(1), c.read + QLatin1Char('|'));
        reads << c.read;
        if (c.read.toUtf8() > largest.toUtf8())
            largest = c.read;
        twice.next();
    }
    Query kept;
    kept.setDatabaseName(QStringLiteral("shelf"));
    kept.setSqlText(
        QStringLiteral("SELECT group_concat(TITLE, '/'), max(TITLE) FROM \"text.dbf\""));
    kept.open();
    EXPECT_EQ(kept.fieldText(0), reads.join(QLatin1Char('/')));
    EXPECT_EQ(kept.fieldText(1), largest);
    Session::defaultSession().closeAll();
}

// A dBASE 7 table: the language driver's name at 32, 4 reserved bytes,
// then 48 bytes per field (a 32-byte name, the type at 32, width 33,
// decimals 34).
QByteArray level7Bytes(unsigned char version, const char *driverName,
                       const std::vector<RawField> &fields, const QList<QByteArray> &records) {
    QByteArray out = headerStart(version, 68, 48, fields, records.size());
    std::memcpy(out.data() + 32, driverName, std::strlen(driverName));
    for (const RawField &f : fields) {
        QByteArray d(48, '\0');
        std::memcpy(d.data(), f.name, std::strlen(f.name));
        d[32] = f.type;
        d[33] = char(f.width);
        d[34] = char(f.decimals);
        out += d;
    }
    appendRecords(out, fields, records);
    return out;
}

// dBASE 7's own types keep their bytes in an order that sorts as the values
// do (big-endian, sign bit flipped; a negative double all flipped); its
// timestamp counts milliseconds from the day before 1 January of year 1 (as
// files that dBASE wrote show), and zero bytes are an empty field. The text
// is in the code page that the language driver's name gives. A dBASE 7
// table opens read-only: a change is refused and the file stays as it was.
TEST_F(DbaseLayouts, DbaseSevenFieldsReadByTheirOwnStorage) {
    struct Case {
        char type;
        int width;
        int decimals;
        const char *driver;
        QByteArray stored;
        FieldType fieldType;
        QVariant read; // null: NULL
    };
    const QByteArray zeros(8, '\0');
    const Case cases[] = {
        {'+', 4, 0, "DB437US0", QByteArray("\x80\0\0\x01", 4), ftAutoInc, 1},
        {'I', 4, 0, "DB437US0", "\x7F\xFF\xFF\xFF", ftInteger, -1},
        {'I', 4, 0, "DB437US0", "\x80\x4C\x4B\x40", ftInteger, 5000000},
        {'I', 4, 0, "DB437US0", "\x7F\xB3\xB4\xC0", ftInteger, -5000000},
        {'I', 4, 0, "DB437US0", QByteArray("\0\0\0\x01", 4), ftInteger, -2147483647},
        {'I', 4, 0, "DB437US0", zeros.left(4), ftInteger, QVariant()},
        {'O', 8, 0, "DB437US0", "\xC0\x45\xD3\x33\x33\x33\x33\x33", ftFloat, 43.65},
        {'O', 8, 0, "DB437US0", QByteArray("\x3F\x97\x00\x51\xEB\x85\x1E\xB7", 8), ftFloat,
         -199.99},
        {'O', 8, 0, "DB437US0", QByteArray("\x80\0\0\0\0\0\0\0", 8), ftFloat, 0.0},
        {'O', 8, 0, "DB437US0", zeros, ftFloat, QVariant()},
        {'@', 8, 0, "DB437US0", QByteArray("\x42\xCC\x41\x8B\xA9\x9A\0\0", 8), ftDateTime,
         QStringLiteral("1970-01-01 00:00:00")},
        {'@', 8, 0, "DB437US0", QByteArray("\x42\xC9\xD1\x04\x5F\x8E\x64\0", 8), ftDateTime,
         QStringLiteral("1800-01-01 01:01:01")},
        {'@', 8, 0, "DB437US0", "\x42\xCC\xF9\xBD\xCA\xAA\x0D\x80", ftDateTime,
         QStringLiteral("2020-02-20 20:20:20.123")},
        {'@', 8, 0, "DB437US0", "\x42\xF1\xEF\xAE\x97\x30\xFF\xF0", ftDateTime,
         QStringLiteral("9999-12-31 23:59:59.999")},
        // Past year 9999, before year 1, negative: no time.
        {'@', 8, 0, "DB437US0", QByteArray("\x42\xF1\xEF\xAE\x97\x31\0\0", 8), ftDateTime,
         QVariant()},
        {'@', 8, 0, "DB437US0", QByteArray("\x41\x00\0\0\0\0\0\0", 8), ftDateTime, QVariant()},
        {'@', 8, 0, "DB437US0", QByteArray("\xC2\xCC\x41\x8B\xA9\x9A\0\0", 8), ftDateTime,
         QVariant()},
        {'@', 8, 0, "DB437US0", zeros, ftDateTime, QVariant()},
        // The types of the earlier levels read as there.
        {'N', 6, 2, "DB437US0", "  1.50", ftFloat, 1.5},
        {'L', 1, 0, "DB437US0", "T", ftBoolean, 1},
        {'D', 8, 0, "DB437US0", "20240229", ftDate, QStringLiteral("2024-02-29")},
        {'C', 5, 0, "DB866RU0", "\xAA\xAE\xE2  ", ftString, QStringLiteral("кот")},
        {'C', 5, 0, "DBWINUS0", "caf\xE9 ", ftString, QStringLiteral("café")},
        // A width that is not the type's: its bytes.
        {'I', 2, 0, "DB437US0", "ab", ftBlob, QByteArray("ab")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(1, c.type) + " " + c.stored.toHex().toStdString());
        const QString path =
            writeFile(QStringLiteral("seven.dbf"),
                      level7Bytes(0x04, c.driver, {{"VALUE", c.type, c.width, c.decimals}},
                                  {QByteArray("*") + QByteArray(c.width, 'x'), " " + c.stored}));
        table.setTableName(path);
        table.open();
        ASSERT_EQ(table.fieldCount(), 1);
        const Field &f = table.field(0);
        EXPECT_EQ(f.dataType(), c.fieldType);
        EXPECT_EQ(table.recNo(), 1); // the deleted record is passed over
        ASSERT_EQ(f.isNull(), c.read.isNull());
        if (c.read.typeId() == QMetaType::Double) {
            EXPECT_DOUBLE_EQ(f.value().toDouble(), c.read.toDouble());
        } else if (!c.read.isNull()) {
            EXPECT_EQ(f.value().toString(), c.read.toString());
        }

        const QByteArray before = readFile(path);
        const QString error = errorOf([&] { table.setFieldValue(0, 0, c.read); });
        EXPECT_TRUE(error.contains(path + QStringLiteral(" is a dBASE 7 table")))
            << error.toStdString();
        EXPECT_EQ(readFile(path), before);
        table.close();
    }
}

// Memos of a dBASE 7 table are found by ten digits, in a .dbt of dBASE IV
// blocks; appending, deleting and emptying are refused like edits.
TEST_F(DbaseLayouts, DbaseSevenTablesReadTheirMemosAndRefuseEveryChange) {
    const QString path =
        writeFile(QStringLiteral("memo7.dbf"),
                  level7Bytes(0x8C, "DBWINUS0", {{"ID", '+', 4}, {"NOTE", 'M', 10}},
                              {QByteArray("\x20\x80\0\0\x01", 5) + "0000000001",
                               QByteArray("\x20\x80\0\0\x02", 5) + "          "}));
    QByteArray memo(512, '\0');
    memo[20] = 0; // 512-byte blocks
    memo[21] = 2;
    memo += QByteArray("\xFF\xFF\x08\x00", 4);
    memo += QByteArray("\x0E\0\0\0", 4); // 8 + 6 bytes
    memo += "r\xE9sum\xE9";
    writeFile(QStringLiteral("memo7.dbt"), memo);
    table.setTableName(path);
    table.open();
    EXPECT_EQ(column(table, QStringLiteral("NOTE")),
              (QStringList{QStringLiteral("résumé"), QString()}));
    EXPECT_TRUE(table.fieldByName(QStringLiteral("NOTE")).isNull()); // after the walk: record 2

    const QByteArray before = readFile(path);
    for (const auto &change : std::vector<std::function<void()>>{
             [&] {
                 table.appendRecord({QVariant(), QStringLiteral("new")});
             },
             [&] {
                 table.first();
                 table.deleteRecord();
             },
             [&] {
                 Query q;
                 q.setSqlText(QStringLiteral("DELETE FROM \"%1\"").arg(path));
                 q.execSql();
             }}) {
        const QString error = errorOf(change);
        EXPECT_TRUE(error.contains(QStringLiteral("dBASE 7"))) << error.toStdString();
        EXPECT_EQ(readFile(path), before);
    }
}

// A dBASE 7 header that does not match its file is refused by name, as at
// the other levels: fields wider than the record, records past the end.
TEST_F(DbaseLayouts, ADamagedDbaseSevenHeaderIsRefused) {
    QByteArray wide = level7Bytes(0x04, "DB437US0", {{"A", 'C', 4}}, {" abcd"});
    wide[68 + 33] = char(9); // the field now runs past the record
    QByteArray promised = level7Bytes(0x04, "DB437US0", {{"A", 'C', 4}}, {" abcd"});
    promised[4] = char(3); // three records promised, one there
    const QByteArray tiny = level7Bytes(0x04, "DB437US0", {{"A", 'C', 4}}, {}).left(40);
    int i = 0;
    for (const QByteArray &bytes : {wide, promised, tiny}) {
        const QString path = writeFile(QStringLiteral("bad%1.dbf").arg(i++), bytes);
        expectOpenFails(path, path + QStringLiteral(" is damaged"));
    }
}

// A table whose memo file is gone opens with its memos NULL, and says why
// it cannot be changed when a change is tried.
TEST_F(DbaseLayouts, AMissingMemoFileLeavesTheTableReadOnly) {
    const QString path =
        writeFile(QStringLiteral("lost.dbf"),
                  dbfBytes(0x83, 0x57, {{"TITLE", 'C', 4}, {"NOTES", 'M', 10}},
                           {QByteArray(" abcd         1"), QByteArray(" efgh          ")}));
    table.setTableName(path);
    table.open();
    EXPECT_EQ(column(table, QStringLiteral("TITLE")),
              (QStringList{QStringLiteral("abcd"), QStringLiteral("efgh")}));
    EXPECT_EQ(column(table, QStringLiteral("NOTES")), (QStringList{QString(), QString()}));
    EXPECT_TRUE(table.fieldByName(QStringLiteral("NOTES")).isNull());
    const QByteArray before = readFile(path);
    const QString error = errorOf([&] { table.setFieldValue(0, 0, QStringLiteral("x")); });
    EXPECT_TRUE(error.contains(path + QStringLiteral(" is read-only"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("memo file"))) << error.toStdString();
    EXPECT_EQ(readFile(path), before);
}

} // namespace
} // namespace velmoor::da::test
