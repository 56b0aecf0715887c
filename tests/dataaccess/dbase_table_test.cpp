// dBASE files opened by their path: the fixtures are written by shapelib
// itself, in a temporary folder.
#include "dbase_fixture.h"
#include "local_table_fixture.h"

#include "velmoor/dataaccess/database.h"
#include "velmoor/dataaccess/long_call.h"
#include "velmoor/dataaccess/query.h"
#include "velmoor/dataaccess/session.h"
#include "velmoor/dataaccess/table.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <shapefil.h>

#include <functional>

namespace velmoor::da::test {
namespace {

using FieldDef = DbaseField;

class DbaseTables : public LocalTableTest {
protected:
    // Writes a table with shapelib; fill writes its records. codePage is
    // shapelib's ("LDID/201" = language driver 0xC9).
    QString makeTable(const QString &name, const char *codePage,
                      const std::vector<FieldDef> &fields,
                      const std::function<void(DBFHandle)> &fill) {
        const QString path = dir.filePath(name);
        writeDbaseTable(path, codePage, fields, fill);
        return path;
    }

    // One C field TITLE and one N field N, records "row i" / i for 1..n.
    QString makeNumbers(const QString &name, int n) {
        return makeTable(
            name, "LDID/87", {{"TITLE", 'C', 20, 0}, {"N", 'N', 6, 0}}, [n](DBFHandle h) {
                for (int i = 0; i < n; ++i) {
                    DBFWriteStringAttribute(h, i, 0, ("row " + std::to_string(i + 1)).c_str());
                    DBFWriteIntegerAttribute(h, i, 1, i + 1);
                }
            });
    }

    void writeFile(const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    // A dBASE III memo file: its header block, then each text in blocks of
    // 512 bytes up to the end mark.
    QByteArray dbaseIIIMemos(const QList<QByteArray> &texts) {
        QByteArray out(512, '\0');
        for (const QByteArray &t : texts) {
            QByteArray block = t + "\x1A\x1A";
            block.append(QByteArray((512 - block.size() % 512) % 512, '\0'));
            out += block;
        }
        return out;
    }
};

TEST_F(DbaseTables, EveryFieldTypeReadsWithItsTypeAndValue) {
    const QString path = makeTable(QStringLiteral("types.dbf"), "LDID/87",
                                   {{"NAME", 'C', 20, 0},
                                    {"SMALL", 'N', 9, 0},
                                    {"LARGE", 'N', 12, 0},
                                    {"PRICE", 'N', 8, 2},
                                    {"RATIO", 'F', 10, 3},
                                    {"DONE", 'L', 1, 0},
                                    {"BORN", 'D', 8, 0},
                                    {"NOTES", 'M', 10, 0}},
                                   [](DBFHandle h) {
                                       DBFWriteStringAttribute(h, 0, 0, "  Alpha");
                                       DBFWriteIntegerAttribute(h, 0, 1, -12345678);
                                       DBFWriteDoubleAttribute(h, 0, 2, 98765432101.0);
                                       DBFWriteDoubleAttribute(h, 0, 3, 12.5);
                                       DBFWriteDoubleAttribute(h, 0, 4, -0.25);
                                       DBFWriteLogicalAttribute(h, 0, 5, 'T');
                                       // shapelib's string writer takes a D field for a number.
                                       char born[] = "20240131";
                                       DBFWriteAttributeDirectly(h, 0, 6, born);
                                       DBFWriteStringAttribute(h, 0, 7, "1");
                                       // Record 2: every field left empty.
                                       for (int f = 0; f < 8; ++f)
                                           DBFWriteNULLAttribute(h, 1, f);
                                       DBFWriteLogicalAttribute(h, 2, 5, 'f');
                                   });
    writeFile(QStringLiteral("types.dbt"), dbaseIIIMemos({"line one\r\nline two"}));
    table.setTableName(path);
    table.open();
    const ExpectedField first[] = {
        {"NAME", ftString, QStringLiteral("  Alpha")},
        {"SMALL", ftInteger, -12345678},
        {"LARGE", ftLargeint, qint64(98765432101)},
        {"PRICE", ftFloat, 12.5},
        {"RATIO", ftFloat, -0.25},
        {"DONE", ftBoolean, 1},
        {"BORN", ftDate, QStringLiteral("2024-01-31")},
        {"NOTES", ftMemo, QStringLiteral("line one\r\nline two")},
    };
    ASSERT_EQ(table.fieldCount(), 8);
    for (const ExpectedField &e : first) {
        const Field &f = table.fieldByName(QString::fromLatin1(e.field));
        EXPECT_EQ(f.dataType(), e.type) << e.field;
        EXPECT_EQ(f.isNull(), e.value.isNull()) << e.field;
        if (!e.value.isNull()) {
            EXPECT_EQ(f.value().toString(), e.value.toString()) << e.field;
        }
    }
    table.next();
    for (const ExpectedField &e : first) {
        if (std::string_view(e.field) != "NAME") {
            EXPECT_TRUE(table.fieldByName(QString::fromLatin1(e.field)).isNull()) << e.field;
        }
    }
    table.next();
    EXPECT_EQ(table.fieldByName(QStringLiteral("DONE")).value().toInt(), 0);
    // An edit of another field keeps the memo.
    table.setFieldValue(0, 0, QStringLiteral("Beta"));
    EXPECT_EQ(table.textAt(0, 7), QStringLiteral("line one\r\nline two"));
    table.refresh();
    EXPECT_EQ(table.textAt(0, 0), QStringLiteral("Beta"));
    EXPECT_EQ(table.textAt(0, 7), QStringLiteral("line one\r\nline two"));
}

TEST_F(DbaseTables, DeletedRecordsAreSkippedAndRowidIsTheRecordNumber) {
    const QString path = makeNumbers(QStringLiteral("deleted.dbf"), 4);
    DBFHandle h = DBFOpen(QFile::encodeName(path).constData(), "rb+");
    ASSERT_NE(h, nullptr);
    DBFMarkRecordDeleted(h, 1, 1);
    DBFClose(h);
    // The extension's letter case does not matter.
    const QString upper = dir.filePath(QStringLiteral("DELETED.DBF"));
    ASSERT_TRUE(QFile::rename(path, upper));

    table.setTableName(upper);
    table.open();
    EXPECT_EQ(
        column(table, QStringLiteral("TITLE")),
        (QStringList{QStringLiteral("row 1"), QStringLiteral("row 3"), QStringLiteral("row 4")}));
    EXPECT_EQ(table.recordCount(), 3);
    // Filters are SQL over the file; rowid is the dBASE record number.
    table.setFilter(QStringLiteral("rowid >= 2"));
    table.setFiltered(true);
    EXPECT_EQ(column(table, QStringLiteral("N")),
              (QStringList{QStringLiteral("3"), QStringLiteral("4")}));
}

TEST_F(DbaseTables, TextIsReadFromTheTablesCodePage) {
    // "Книга" in each code page, named by the language-driver byte.
    struct Case {
        const char *codePage;
        const char *bytes;
    };
    const Case cases[] = {
        {"LDID/201", "\xCA\xED\xE8\xE3\xE0"}, // 0xC9: Windows-1251
        {"LDID/101", "\x8A\xAD\xA8\xA3\xA0"}, // 0x65: DOS 866
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString path = makeTable(QStringLiteral("cyr%1.dbf").arg(++n), c.codePage,
                                       {{"TITLE", 'C', 20, 0}}, [&](DBFHandle h) {
                                           DBFWriteStringAttribute(h, 0, 0, c.bytes);
                                           DBFWriteStringAttribute(h, 1, 0, "Latin");
                                       });
        SCOPED_TRACE(c.codePage);
        Table t;
        openBookAndLatin(t, path);
    }
}

TEST_F(DbaseTables, MemoFilesOfEachFormatAreRead) {
    // The same table, with each kind of memo file beside it.
    const auto table3 = [&](const QString &name, const char *codePage) {
        return makeTable(name, codePage, {{"NOTES", 'M', 10, 0}}, [](DBFHandle h) {
            DBFWriteStringAttribute(h, 0, 0, "1");
            DBFWriteNULLAttribute(h, 1, 0); // no memo
            DBFWriteStringAttribute(h, 2, 0, "2");
        });
    };
    // dBASE IV: a block size at 20, and blocks that start with FF FF 08 00
    // and their length (these 8 bytes counted).
    QByteArray iv(512, '\0');
    iv[20] = 0x00;
    iv[21] = 0x02; // 512
    for (const QByteArray &t : {QByteArray("first"), QByteArray("\xCC\xE8\xF0")}) {
        QByteArray block("\xFF\xFF\x08\x00", 4);
        const quint32 n = quint32(t.size() + 8);
        block += char(n & 0xFF);
        block += char(n >> 8 & 0xFF);
        block += char(n >> 16 & 0xFF);
        block += char(n >> 24);
        block += t;
        block.append(QByteArray(512 - block.size(), '\0'));
        iv += block;
    }
    // FoxPro: the block size big-endian at 6, blocks with a type and a
    // big-endian length.
    QByteArray fox(64, '\0');
    fox[7] = 64;
    for (const QByteArray &t : {QByteArray("first"), QByteArray("\xCC\xE8\xF0")}) {
        QByteArray block("\0\0\0\x01\0\0\0", 7);
        block += char(t.size());
        block += t;
        block.append(QByteArray(64 - block.size(), '\0'));
        fox += block;
    }
    struct Case {
        QString memoName;
        QByteArray memo;
    };
    const Case cases[] = {
        {QStringLiteral("iii.dbt"), dbaseIIIMemos({"first", "\xCC\xE8\xF0"})},
        {QStringLiteral("iv.dbt"), iv},
        {QStringLiteral("fox.fpt"), fox},
    };
    for (const Case &c : cases) {
        const QString base = c.memoName.section(u'.', 0, 0);
        const QString path = table3(base + QStringLiteral(".dbf"), "LDID/201");
        writeFile(c.memoName, c.memo);
        if (base == QStringLiteral("iv")) {
            // dBASE IV's version byte, so new memos get its blocks too.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            f.write("\x8B", 1);
        }
        Table t;
        t.setTableName(path);
        t.open();
        EXPECT_EQ(t.fieldByName(QStringLiteral("NOTES")).dataType(), ftMemo);
        EXPECT_EQ(column(t, QStringLiteral("NOTES")),
                  (QStringList{QStringLiteral("first"), QString(), QStringLiteral("Мир")}))
            << c.memoName.toStdString();
        // New memos go into a block of their own at the end of the memo
        // file, in the table's code page; the others stay where they are.
        const QString longer = QStringLiteral("Новая запись. ").repeated(60);
        t.setFieldValue(1, 0, longer);
        t.setFieldValue(0, 0, QStringLiteral("changed"));
        t.setFieldValue(2, 0, QVariant());
        t.close();
        t.open();
        EXPECT_EQ(column(t, QStringLiteral("NOTES")),
                  (QStringList{QStringLiteral("changed"), longer, QString()}))
            << c.memoName.toStdString();
        // No working copy is left behind.
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
            EXPECT_FALSE(name.startsWith(u'.')) << name.toStdString();
    }
    // A block past the end of the memo file.
    const QString lost = table3(QStringLiteral("lost.dbf"), "LDID/87");
    Table t;
    t.setTableName(lost);
    writeFile(QStringLiteral("lost.dbt"), dbaseIIIMemos({"only one"}));
    const QString error = errorOf([&] {
        t.open();
        column(t, QStringLiteral("NOTES"));
    });
    EXPECT_TRUE(error.contains(QStringLiteral("damaged at block 2"))) << error.toStdString();
}

TEST_F(DbaseTables, BadFilesGiveAnErrorNamingTheFile) {
    const QString good = makeNumbers(QStringLiteral("good.dbf"), 3);
    // Cut into the last record: the header promises more than the file has.
    const QString cut = dir.filePath(QStringLiteral("cut.dbf"));
    ASSERT_TRUE(QFile::copy(good, cut));
    {
        QFile f(cut);
        ASSERT_TRUE(f.resize(f.size() - 10));
    }
    const QString text = dir.filePath(QStringLiteral("text.dbf"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is not a table\n");
    }
    const QString missing = dir.filePath(QStringLiteral("missing.dbf"));
    struct Case {
        QString path;
        QString message; // contained in the error
    };
    const Case cases[] = {
        {missing, QStringLiteral("does not exist: ") + missing},
        {text, text},
        {cut, cut + QStringLiteral(" is damaged")},
        {dir.filePath(QStringLiteral("books.txt")),
         QStringLiteral("is not a dBASE (.dbf) or Paradox (.db) table")},
        {QStringLiteral("relative.dbf"), QStringLiteral("full path: relative.dbf")},
    };
    for (const Case &c : cases)
        expectOpenFails(c.path, c.message);
    // A failure leaves nothing behind that stops a good table from opening.
    table.setTableName(good);
    table.open();
    EXPECT_EQ(table.recordCount(), 3);
}

TEST_F(DbaseTables, BrowsingWorksAsForAnyTable) {
    // More records than one screenful and one block, with gaps, so that
    // reading restarts by record number in the middle of the file.
    const QString path = makeNumbers(QStringLiteral("many.dbf"), 1000);
    DBFHandle h = DBFOpen(QFile::encodeName(path).constData(), "rb+");
    ASSERT_NE(h, nullptr);
    for (int i = 99; i < 1000; i += 100)
        DBFMarkRecordDeleted(h, i, 1); // records 100, 200, ... 1000
    DBFClose(h);

    table.setTableName(path);
    EXPECT_EQ(table.definedFieldNames(),
              (QStringList{QStringLiteral("TITLE"), QStringLiteral("N")}));
    table.open();
    const int n = table.fieldByName(QStringLiteral("N")).index();
    int seen = 0, sum = 0;
    for (table.first(); !table.eof(); table.next()) {
        ++seen;
        sum += table.fieldValue(n).toInt();
    }
    EXPECT_EQ(seen, 990);
    EXPECT_EQ(sum, 1000 * 1001 / 2 - 100 * (1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10));
    EXPECT_EQ(table.recordCount(), 990);
    table.last();
    EXPECT_EQ(table.fieldValue(n).toInt(), 999);
    table.moveTo(500); // row 500 is record 506: five deleted before it
    EXPECT_EQ(table.fieldValue(n).toInt(), 506);
    const Bookmark mark = table.bookmark();
    table.first();
    table.gotoBookmark(mark);
    EXPECT_EQ(table.fieldValue(n).toInt(), 506);

    EXPECT_TRUE(table.locate(QStringLiteral("TITLE"), QStringLiteral("row 777"), {}));
    EXPECT_EQ(table.recNo(), 777 - 7);
    EXPECT_FALSE(table.locate(QStringLiteral("TITLE"), QStringLiteral("row 300"), {}));

    table.setFilter(QStringLiteral("N > 950"));
    table.setFiltered(true);
    EXPECT_EQ(table.recordCount(), 49);
    table.first();
    EXPECT_EQ(table.fieldValue(n).toInt(), 951);
}

// What shapelib's own reader finds in the file: the records not deleted,
// each as "TITLE|N", and the deleted ones counted.
QStringList readBack(const QString &path, int *deleted = nullptr) {
    QStringList out;
    DBFHandle h = DBFOpen(QFile::encodeName(path).constData(), "rb");
    EXPECT_NE(h, nullptr);
    if (!h)
        return out;
    if (deleted)
        *deleted = 0;
    for (int i = 0; i < DBFGetRecordCount(h); ++i) {
        if (DBFIsRecordDeleted(h, i)) {
            if (deleted)
                ++*deleted;
            continue;
        }
        out << QString::fromLatin1(DBFReadStringAttribute(h, i, 0)) + u'|' +
                   QString::fromLatin1(DBFReadStringAttribute(h, i, 1));
    }
    DBFClose(h);
    return out;
}

TEST_F(DbaseTables, EditsAppendsAndDeletesGoIntoTheFile) {
    const QString path = makeNumbers(QStringLiteral("edit.dbf"), 3);
    table.setTableName(path);
    table.open();
    ASSERT_NO_FATAL_FAILURE(editAppendDelete(table));
    int deleted = 0;
    EXPECT_EQ(readBack(path, &deleted),
              (QStringList{QStringLiteral("second|2"), QStringLiteral("row 3|3"),
                           QStringLiteral("fourth|44")}));
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(table.recordCount(), 3);
    // No working copy is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("edit.dbf")});
}

TEST_F(DbaseTables, ARefusedChangeLeavesTheFileAsItWas) {
    const QString path = makeTable(QStringLiteral("refuse.dbf"), "LDID/201",
                                   {{"TITLE", 'C', 5, 0}, {"N", 'N', 3, 0}}, [](DBFHandle h) {
                                       DBFWriteStringAttribute(h, 0, 0, "\xCA\xED");
                                       DBFWriteIntegerAttribute(h, 0, 1, 1);
                                   });
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    table.setTableName(path);
    table.open();
    // Too long, a character cp1251 lacks, a number too wide, not a number.
    struct Refused {
        int field;
        QVariant value;
        const char *message;
    };
    const Refused refused[] = {
        {0, QStringLiteral("toolong"), "longer than its 5 characters"},
        {0, QStringLiteral("日本"), "cannot hold"},
        {1, 1000, "does not fit field N"},
        {1, QStringLiteral("many"), "takes a number"},
    };
    for (const Refused &r : refused) {
        const QString error = errorOf([&] { table.setFieldValue(0, r.field, r.value); });
        EXPECT_TRUE(error.contains(QLatin1String(r.message))) << error.toStdString();
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    f.close();
    // A file made read-only is not replaced.
    ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    EXPECT_TRUE(
        errorOf([&] { table.setFieldValue(0, 1, 7); }).contains(QStringLiteral("read-only")));
    ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    f.close();
    // Cyrillic goes back in the table's code page.
    table.setFieldValue(0, 0, QStringLiteral("Мир"));
    DBFHandle h = DBFOpen(QFile::encodeName(path).constData(), "rb");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(QByteArray(DBFReadStringAttribute(h, 0, 0)), QByteArray("\xCC\xE8\xF0"));
    DBFClose(h);
}

TEST_F(DbaseTables, DeleteFromThePathEmptiesTheFile) {
    const QString path = makeNumbers(QStringLiteral("empty me.dbf"), 5);
    // Quoted as an identifier, and bare (a path may hold blanks).
    for (const QString &sql : {QStringLiteral("DELETE FROM \"%1\"").arg(path),
                               QStringLiteral("delete from %1").arg(path)}) {
        Query q;
        q.setSqlText(sql);
        q.execSql();
        int deleted = 0;
        EXPECT_TRUE(readBack(path, &deleted).isEmpty()) << sql.toStdString();
        EXPECT_EQ(deleted, 5);
    }
    // Any other statement still needs a database.
    Query other;
    other.setSqlText(QStringLiteral("UPDATE \"%1\" SET N = 1").arg(path));
    EXPECT_EQ(errorOf([&] { other.execSql(); }), QStringLiteral("Database name missing"));
}

TEST_F(DbaseTables, ReopeningShowsFieldsChangedSince) {
    const QString path = makeNumbers(QStringLiteral("change.dbf"), 2);
    table.setTableName(path);
    table.open();
    EXPECT_EQ(table.fieldCount(), 2);
    table.close();
    ASSERT_TRUE(QFile::remove(path));
    makeTable(QStringLiteral("change.dbf"), "LDID/87", {{"ONLY", 'C', 5, 0}},
              [](DBFHandle h) { DBFWriteStringAttribute(h, 0, 0, "new"); });
    table.open();
    EXPECT_EQ(table.fieldNames(), QStringList{QStringLiteral("ONLY")});
    EXPECT_EQ(column(table, QStringLiteral("ONLY")), QStringList{QStringLiteral("new")});
}

// Connecting a folder of many tables is watched by a long call: the pump
// runs between two tables, and Stop ends the connect with a clear message,
// leaving nothing connected.
TEST_F(DbaseTables, AFolderConnectRunsThePumpAndStops) {
    const QString first = makeNumbers(QStringLiteral("t0000.dbf"), 3);
    // Enough files that connecting outlasts the pump's interval on a fast machine.
    for (int i = 1; i < 1500; ++i)
        ASSERT_TRUE(QFile::copy(
            first, dir.filePath(QStringLiteral("t%1.dbf").arg(i, 4, 10, QLatin1Char('0')))));
    AliasFolder aliases;
    aliases.write(QStringLiteral("[many]\nTYPE=STANDARD\nPATH=%1\n").arg(dir.path()));
    int pumps = 0;
    const QString message = errorOf([&] {
        LongCall call([&](LongCall &c) {
            ++pumps;
            c.cancel();
        });
        Session::defaultSession().openDatabase(QStringLiteral("many"));
    });
    EXPECT_EQ(pumps, 1);
    EXPECT_TRUE(message.contains(QStringLiteral("was stopped"))) << message.toStdString();
    EXPECT_FALSE(Session::defaultSession().findDatabase(QStringLiteral("many"))->connected());
}

} // namespace
} // namespace velmoor::da::test
