// Paradox files opened by their path: the fixtures are written by pxlib
// itself, in a temporary folder.
#include "local_table_fixture.h"
#include "paradox_numbers.h"

#include "velmoor/dataaccess/query.h"
#include "velmoor/dataaccess/session.h"
#include "velmoor/dataaccess/table.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <shapefil.h>

#include <fcntl.h>
#include <unistd.h>

// pxlib's header declares C functions without saying so.
extern "C" {
#include <paradox.h>
// Exported by pxlib, not declared in its header.
void px_encrypt_mb_block(unsigned char *src, unsigned char *dst, unsigned long key,
                         unsigned long size);
}

#include <cstdlib>
#include <cstring>
#include <functional>

namespace velmoor::da::test {
namespace {

struct FieldDef {
    const char *name;
    int type; // pxlib's pxf... code
    int length;
    int decimals;
};

// One record as pxlib stores it, filled field by field.
class Record {
public:
    Record(pxdoc_t *doc, const std::vector<FieldDef> &defs)
        : doc_(doc), defs_(defs), bytes_(PX_get_recordsize(doc), '\0') {}
    char *at(int field) {
        int offset = 0;
        for (int i = 0; i < field; ++i)
            offset += defs_[size_t(i)].length;
        return bytes_.data() + offset;
    }
    int length(int field) const { return defs_[size_t(field)].length; }
    pxdoc_t *doc() const { return doc_; }
    char *data() { return bytes_.data(); }

private:
    pxdoc_t *doc_;
    const std::vector<FieldDef> &defs_;
    QByteArray bytes_;
};

class ParadoxTables : public LocalTableTest {
protected:
    // Writes a table with pxlib, with a blob file when `withBlobs`; each
    // entry of `records` fills one record.
    QString makeTable(const QString &name, int codePage, const std::vector<FieldDef> &defs,
                      const std::vector<std::function<void(Record &)>> &records,
                      bool withBlobs = false) {
        const QString path = dir.filePath(name);
        pxdoc_t *doc = PX_new();
        // pxlib keeps the field list and frees it with the document.
        auto *fields = static_cast<pxfield_t *>(std::calloc(defs.size(), sizeof(pxfield_t)));
        for (size_t i = 0; i < defs.size(); ++i) {
            fields[i].px_fname = PX_strdup(doc, defs[i].name);
            fields[i].px_ftype = char(defs[i].type);
            fields[i].px_flen = defs[i].length;
            fields[i].px_fdc = defs[i].decimals;
        }
        EXPECT_EQ(PX_create_file(doc, fields, int(defs.size()), QFile::encodeName(path).constData(),
                                 pxfFileTypNonIndexDB),
                  0);
        PX_set_value(doc, "codepage", float(codePage));
        if (withBlobs) {
            const QString mb = dir.filePath(name.section(u'.', 0, 0) + QStringLiteral(".mb"));
            EXPECT_EQ(PX_set_blob_file(doc, QFile::encodeName(mb).constData()), 0);
        }
        for (const auto &fill : records) {
            Record r(doc, defs);
            fill(r);
            EXPECT_GE(PX_put_record(doc, r.data()), 0);
        }
        PX_close(doc);
        PX_delete(doc);
        return path;
    }

    // TITLE (A20) and N (I) for 1..n: "row i" / i.
    QString makeNumbers(const QString &name, int n) {
        const QString path = dir.filePath(name);
        writeParadoxNumbers(path, n);
        return path;
    }
};

// What pxlib's own reader finds: each record as its fields' texts joined
// with "|" (alpha as bytes, longs as numbers).
QStringList readBack(const QString &path) {
    QStringList out;
    pxdoc_t *doc = PX_new();
    if (PX_open_file(doc, QFile::encodeName(path).constData()) < 0) {
        ADD_FAILURE() << "pxlib cannot open " << path.toStdString();
        PX_delete(doc);
        return out;
    }
    for (int i = 0; i < PX_get_num_records(doc); ++i) {
        pxval_t **values = PX_retrieve_record(doc, i);
        QStringList fields;
        for (int f = 0; f < PX_get_num_fields(doc); ++f) {
            const pxval_t *v = values[f];
            if (v->isnull)
                fields << QString();
            else if (v->type == pxfAlpha)
                fields << QString::fromLatin1(QByteArray(v->value.str.val, v->value.str.len));
            else
                fields << QString::number(v->value.lval);
            if (v->type == pxfAlpha && !v->isnull)
                doc->free(doc, v->value.str.val);
            doc->free(doc, values[f]);
        }
        doc->free(doc, values);
        out << fields.join(u'|');
    }
    PX_close(doc);
    PX_delete(doc);
    return out;
}

TEST_F(ParadoxTables, EveryFieldTypeReadsWithItsTypeAndValue) {
    const std::vector<FieldDef> defs = {
        {"Title", pxfAlpha, 20, 0},        {"Price", pxfNumber, 8, 0},
        {"Cost", pxfCurrency, 8, 0},       {"Born", pxfDate, 4, 0},
        {"Notes", pxfMemoBLOb, 15, 0},     {"Scan", pxfBLOb, 15, 0},
        {"Cover", pxfGraphic, 15, 0},      {"Id", pxfAutoInc, 4, 0},
        {"Done", pxfLogical, 1, 0},        {"Pages", pxfShort, 2, 0},
        {"Copies", pxfLong, 4, 0},         {"At", pxfTime, 4, 0},
        {"Stamp", pxfTimestamp, 8, 0},     {"Exact", pxfBCD, 17, 2},
        {"Styled", pxfFmtMemoBLOb, 15, 0}, {"Object", pxfOLE, 15, 0},
        {"Code", pxfBytes, 3, 0},
    };
    // Longer than the five bytes kept in the record, the memos are in the
    // .mb file: one in blocks of its own, one sharing a block.
    static const QByteArray notes = QByteArray("A long memo. ").repeated(250);
    static const QByteArray styled = "A memo long enough to share a block of the blob file";
    const QString path = makeTable(
        QStringLiteral("types.db"), 1252, defs,
        {[](Record &r) {
             pxdoc_t *d = r.doc();
             char title[] = "Alpha";
             PX_put_data_alpha(d, r.at(0), 20, title);
             PX_put_data_double(d, r.at(1), 8, -2.5);
             PX_put_data_double(d, r.at(2), 8, 19.99);
             PX_put_data_long(d, r.at(3), 4, int(PX_GregorianToSdn(2024, 1, 31) - 1721425));
             QByteArray memo = notes;
             ASSERT_GE(PX_put_data_blob(d, r.at(4), 15, memo.data(), int(memo.size())), 0);
             char scan[] = "\x01\x02";
             ASSERT_GE(PX_put_data_blob(d, r.at(5), 15, scan, 2), 0);
             PX_put_data_long(d, r.at(7), 4, 7);
             PX_put_data_byte(d, r.at(8), 1, 1);
             PX_put_data_short(d, r.at(9), 2, -300);
             PX_put_data_long(d, r.at(10), 4, 123456);
             PX_put_data_long(d, r.at(11), 4, ((13 * 60 + 5) * 60 + 9) * 1000);
             const double day = double(PX_GregorianToSdn(2023, 12, 24) - 1721425);
             PX_put_data_double(d, r.at(12), 8, (day * 86400 + 18 * 3600 + 30 * 60) * 1000);
             char exact[] = "-1234.56";
             PX_put_data_bcd(d, r.at(13), 2, exact);
             QByteArray memo2 = styled;
             ASSERT_GE(PX_put_data_blob(d, r.at(14), 15, memo2.data(), int(memo2.size())), 0);
             char code[] = "\x0A\x0B\x0C";
             PX_put_data_bytes(d, r.at(16), 3, code);
         },
         [](Record &) {}},
        true);
    table.setTableName(path);
    table.open();
    const ExpectedField first[] = {
        {"Title", ftString, QStringLiteral("Alpha")},
        {"Price", ftFloat, -2.5},
        {"Cost", ftCurrency, 19.99},
        {"Born", ftDate, QStringLiteral("2024-01-31")},
        {"Notes", ftMemo, QString::fromLatin1(notes)},
        {"Scan", ftBlob, QByteArray("\x01\x02")},
        {"Cover", ftGraphic, QVariant()},
        {"Id", ftAutoInc, 7},
        {"Done", ftBoolean, 1},
        {"Pages", ftSmallint, -300},
        {"Copies", ftInteger, 123456},
        {"At", ftTime, QStringLiteral("13:05:09")},
        {"Stamp", ftDateTime, QStringLiteral("2023-12-24 18:30:00")},
        {"Exact", ftBCD, -1234.56},
        {"Styled", ftFmtMemo, QString::fromLatin1(styled)},
        {"Object", ftParadoxOle, QVariant()},
        {"Code", ftBytes, QByteArray("\x0A\x0B\x0C")},
    };
    ASSERT_EQ(table.fieldCount(), int(std::size(first)));
    for (const ExpectedField &e : first) {
        const Field &f = table.fieldByName(QString::fromLatin1(e.field));
        EXPECT_EQ(f.dataType(), e.type) << e.field;
        EXPECT_EQ(f.isNull(), e.value.isNull()) << e.field;
        if (e.value.typeId() == QMetaType::QByteArray) {
            EXPECT_EQ(f.value().toByteArray(), e.value.toByteArray()) << e.field;
        } else if (e.value.typeId() == QMetaType::Double) {
            EXPECT_DOUBLE_EQ(f.value().toDouble(), e.value.toDouble()) << e.field;
        } else if (!e.value.isNull()) {
            EXPECT_EQ(f.value().toString(), e.value.toString()) << e.field;
        }
    }
    // The second record has every field empty.
    table.next();
    for (const ExpectedField &e : first)
        EXPECT_TRUE(table.fieldByName(QString::fromLatin1(e.field)).isNull()) << e.field;

    // Rewriting the file keeps the memos; setting one is refused. A new
    // record numbers itself past the numbers there are.
    table.setFieldValue(0, 0, QStringLiteral("Beta"));
    EXPECT_TRUE(errorOf([&] {
                    table.setFieldValue(0, 4, QStringLiteral("new"));
                }).contains(QStringLiteral("cannot be written yet")));
    table.appendRecord({QStringLiteral("Gamma")});
    table.refresh();
    table.first();
    EXPECT_EQ(table.fieldByName(QStringLiteral("Title")).value().toString(), u"Beta");
    EXPECT_EQ(table.fieldByName(QStringLiteral("Notes")).value().toString(),
              QString::fromLatin1(notes));
    EXPECT_EQ(table.fieldByName(QStringLiteral("Styled")).value().toString(),
              QString::fromLatin1(styled));
    table.last();
    EXPECT_EQ(table.fieldByName(QStringLiteral("Title")).value().toString(), u"Gamma");
    EXPECT_EQ(table.fieldByName(QStringLiteral("Id")).value().toInt(), 8);

    // Each type written back reads as it was given.
    const std::pair<const char *, QVariant> edits[] = {
        {"Price", -0.125},
        {"Cost", 1000000.5},
        {"Born", QStringLiteral("1999-12-31")},
        {"Done", 0},
        {"Pages", 32767},
        {"Copies", -2147483647},
        {"At", QStringLiteral("00:00:00")},
        {"Stamp", QStringLiteral("2000-01-02 03:04:05")},
        {"Exact", -7.05},
        {"Code", QByteArray("\x01")},
    };
    table.first();
    for (const auto &[field, value] : edits)
        table.setFieldValue(0, table.fieldByName(QString::fromLatin1(field)).index(), value);
    table.refresh();
    table.first();
    for (const auto &[field, value] : edits) {
        const QVariant read = table.fieldByName(QString::fromLatin1(field)).value();
        if (value.typeId() == QMetaType::Double) {
            EXPECT_DOUBLE_EQ(read.toDouble(), value.toDouble()) << field;
        } else if (value.typeId() == QMetaType::QByteArray) {
            EXPECT_EQ(read.toByteArray(), QByteArray("\x01\0\0", 3)) << field;
        } else {
            EXPECT_EQ(read.toString(), value.toString()) << field;
        }
    }
    // Out of range for its type, refused by name.
    EXPECT_TRUE(errorOf([&] {
                    table.setFieldValue(0, 9, 40000);
                }).contains(QStringLiteral("Field Pages takes")));
}

TEST_F(ParadoxTables, CyrillicTextRoundTripsInTheHeadersCodePage) {
    // "Книга" in Windows-1251 and in DOS 866.
    struct Case {
        int codePage;
        const char *book;
        const char *world; // "Мир"
    };
    // A table that names no code page (0) is in the system's, CP1251 here;
    // written back, it says so.
    qputenv("VELMOOR_CODEPAGE", "CP1251");
    const Case cases[] = {
        {1251, "\xCA\xED\xE8\xE3\xE0", "\xCC\xE8\xF0"},
        {866, "\x8A\xAD\xA8\xA3\xA0", "\x8C\xA8\xE0"},
        {0, "\xCA\xED\xE8\xE3\xE0", "\xCC\xE8\xF0"},
    };
    for (const Case &c : cases) {
        const QString path = makeTable(QStringLiteral("cyr%1.db").arg(c.codePage), c.codePage,
                                       {{"TITLE", pxfAlpha, 10, 0}},
                                       {[&](Record &r) {
                                            QByteArray bytes(c.book);
                                            PX_put_data_alpha(r.doc(), r.at(0), 10, bytes.data());
                                        },
                                        [](Record &r) {
                                            char latin[] = "Latin";
                                            PX_put_data_alpha(r.doc(), r.at(0), 10, latin);
                                        }});
        if (c.codePage == 0) {
            // pxlib writes 1252 for 0: the header's code page field (at
            // 0x6A) is cleared by hand.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.seek(0x6A));
            ASSERT_EQ(f.write(QByteArray(2, '\0')), 2);
        }
        SCOPED_TRACE(c.codePage);
        Table t;
        openBookAndLatin(t, path);
        t.setFieldValue(0, 0, QStringLiteral("Мир"));
        EXPECT_EQ(readBack(path),
                  (QStringList{QString::fromLatin1(c.world), QStringLiteral("Latin")}))
            << c.codePage;
        pxdoc_t *doc = PX_new();
        ASSERT_GE(PX_open_file(doc, QFile::encodeName(path).constData()), 0);
        EXPECT_EQ(doc->px_head->px_doscodepage, c.codePage ? c.codePage : 1251);
        PX_close(doc);
        PX_delete(doc);
        // A character the code page lacks is refused, not stored as "?".
        EXPECT_TRUE(errorOf([&] {
                        t.setFieldValue(0, 0, QStringLiteral("日本"));
                    }).contains(QStringLiteral("cannot hold")));
    }
}

// An encrypted table's memo file is encrypted too, block by block with the
// table's key (pxlib writes it plain, so the fixture encrypts it as Paradox
// does).
TEST_F(ParadoxTables, AnEncryptedTablesMemosAreDecrypted) {
    const QString path = dir.filePath(QStringLiteral("secret.db"));
    const QString mb = dir.filePath(QStringLiteral("secret.mb"));
    const QByteArray text =
        "A memo longer than the part kept in the record. " + QByteArray(150, 'x');
    {
        pxdoc_t *doc = PX_new();
        auto *fields = static_cast<pxfield_t *>(std::calloc(1, sizeof(pxfield_t)));
        fields[0] = {PX_strdup(doc, "NOTES"), pxfMemoBLOb, 20, 0};
        ASSERT_EQ(PX_create_file(doc, fields, 1, QFile::encodeName(path).constData(),
                                 pxfFileTypNonIndexDB),
                  0);
        PX_set_parameter(doc, "password", "secret");
        ASSERT_EQ(PX_set_blob_file(doc, QFile::encodeName(mb).constData()), 0);
        char record[20] = {};
        QByteArray copy = text;
        PX_put_data_blob(doc, record, 20, copy.data(), int(copy.size()));
        PX_put_record(doc, record);
        PX_close(doc);
        PX_delete(doc);
    }
    unsigned long key = 0;
    {
        pxdoc_t *doc = PX_new();
        ASSERT_GE(PX_open_file(doc, QFile::encodeName(path).constData()), 0);
        key = doc->px_head->px_encryption;
        PX_close(doc);
        PX_delete(doc);
    }
    ASSERT_NE(key, 0u);
    QFile f(mb);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    ASSERT_EQ(bytes.size() % 4096, 0);
    for (qsizetype at = 4096; at < bytes.size(); at += 4096) {
        QByteArray plain = bytes.mid(at, 4096);
        px_encrypt_mb_block(reinterpret_cast<unsigned char *>(plain.data()),
                            reinterpret_cast<unsigned char *>(bytes.data() + at), key, 4096);
    }
    ASSERT_FALSE(bytes.contains("A memo longer"));
    ASSERT_TRUE(f.seek(0));
    ASSERT_EQ(f.write(bytes), bytes.size());
    f.close();
    table.setTableName(path);
    table.open();
    EXPECT_EQ(column(table, QStringLiteral("NOTES")), QStringList{QString::fromLatin1(text)});
}

// A table that names no code page but is sorted by HP Roman-8 (sort order
// 0x14, the engine's BLROM800) is read in HP Roman-8.
TEST_F(ParadoxTables, ASortOrderNamesTheCodePageOfATableWithoutOne) {
    const QByteArray roman8("\xEB\xF8\xBE\xF4", 4); // "Š½ƒ¶"
    const QString path =
        makeTable(QStringLiteral("roman.db"), 1252, {{"A", pxfAlpha, 20, 0}}, {[&](Record &r) {
                      QByteArray bytes = roman8;
                      PX_put_data_alpha(r.doc(), r.at(0), 20, bytes.data());
                  }});
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(0x29));
        ASSERT_EQ(f.write("\x14", 1), 1);
        ASSERT_TRUE(f.seek(0x6A));
        ASSERT_EQ(f.write(QByteArray(2, '\0')), 2);
    }
    table.setTableName(path);
    table.open();
    EXPECT_EQ(column(table, QStringLiteral("A")), QStringList{QStringLiteral("Š½ƒ¶")});
}

TEST_F(ParadoxTables, EditsAppendsDeletesAndEmptyingGoIntoTheFile) {
    const QString path = makeNumbers(QStringLiteral("Edit.DB"), 3);
    table.setTableName(path);
    table.open();
    ASSERT_NO_FATAL_FAILURE(editAppendDelete(table));
    EXPECT_EQ(readBack(path), (QStringList{QStringLiteral("second|2"), QStringLiteral("row 3|3"),
                                           QStringLiteral("fourth|44")}));
    EXPECT_EQ(table.recordCount(), 3);
    // A value that does not fit is refused and changes nothing.
    EXPECT_TRUE(errorOf([&] {
                    table.setFieldValue(0, 1, QStringLiteral("many"));
                }).contains(QStringLiteral("whole number")));
    EXPECT_EQ(readBack(path).size(), 3);
    // No working copy is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Edit.DB")});
    table.close();

    Query q;
    q.setSqlText(QStringLiteral("DELETE FROM \"%1\"").arg(path));
    q.execSql();
    EXPECT_TRUE(readBack(path).isEmpty());
    table.open();
    EXPECT_EQ(table.recordCount(), 0);
}

TEST_F(ParadoxTables, BadFilesGiveAnErrorNamingTheFile) {
    // 300 records of 24 bytes: a 2 KB header, then blocks 1 to 3 full (85
    // records each) and block 4 holding 45, as a chain 1 -> 2 -> 3 -> 4.
    const QString good = makeNumbers(QStringLiteral("good.db"), 300);
    const auto damaged = [&](const QString &name, const std::function<void(QByteArray &)> &edit) {
        QFile f(good);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        edit(bytes);
        QFile out(dir.filePath(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return out.fileName();
    };
    const auto setShort = [](QByteArray &b, int at, int value) {
        b[at] = char(value & 0xff);
        b[at + 1] = char(value >> 8);
    };
    constexpr int kBlock2 = 2048 + 2048; // the header, then block 1
    struct Case {
        const char *name;
        std::function<void(QByteArray &)> edit;
        const char *message;
    };
    const Case cases[] = {
        // The file version byte.
        {"version.db", [](QByteArray &b) { b[57] = 99; }, " is not a Paradox table"},
        // The data cut short of its blocks.
        {"cut.db", [](QByteArray &b) { b.chop(3000); }, "block 3 lie outside"},
        {"text.db", [](QByteArray &b) { b = "this is not a table\n"; }, "shorter than a header"},
        // A byte of the key: pxlib decrypts the blocks with it and, left
        // alone, follows the garbled chain for ever.
        {"key.db", [](QByteArray &b) { b[0x25] = char(0xFF); }, "it is damaged"},
        // Block 2 leads back to block 1; the first block beyond the file.
        {"loop.db", [&](QByteArray &b) { setShort(b, kBlock2, 1); }, "block chain is broken"},
        {"far.db", [&](QByteArray &b) { setShort(b, 0x0E, 900); }, "block chain is broken"},
        // Block 2 says it holds more records than a block can.
        {"full.db", [&](QByteArray &b) { setShort(b, kBlock2 + 4, 30000); },
         "lie outside the block"},
        {"blocksize.db", [](QByteArray &b) { b[5] = 5; }, "block size"},
        // A Paradox 3.5 file whose key says "see the second key", which
        // such a file does not have (pxlib then reads unset memory).
        {"v35.db", [](QByteArray &b) { b[0x39] = 4; }, "encryption field"},
        {"header.db", [&](QByteArray &b) { setShort(b, 2, 0xFFFF); }, "header size"},
    };
    for (const Case &c : cases) {
        const QString path = damaged(QString::fromLatin1(c.name), c.edit);
        expectOpenFails(path, path + QStringLiteral(" is not a Paradox table"));
        expectOpenFails(path, QString::fromLatin1(c.message));
    }
    expectOpenFails(dir.filePath(QStringLiteral("missing.db")), QStringLiteral("does not exist"));

    // A file that ends inside its last block, after that block's records,
    // is read whole; so is one with a free block beyond its chain (pxlib
    // lists that block with garbage for its records).
    const QString shortFile =
        damaged(QStringLiteral("short.db"), [](QByteArray &b) { b.chop(500); });
    const QString spare = damaged(QStringLiteral("spare.db"), [&](QByteArray &b) {
        b.append(QByteArray(2048, '\x5A'));
        setShort(b, 0x0C, 5);
    });
    for (const QString &path : {good, shortFile, spare}) {
        Table t;
        t.setTableName(path);
        t.open();
        EXPECT_EQ(t.recordCount(), 300);
        t.moveTo(299);
        EXPECT_EQ(t.fieldText(1), QStringLiteral("300"));
        t.moveTo(250);
        EXPECT_EQ(t.fieldText(1), QStringLiteral("251"));
    }
}

TEST_F(ParadoxTables, AFolderAliasIsADatabaseOfItsTableFiles) {
    const QString authors = makeTable(QStringLiteral("authors.db"), 1252,
                                      {{"ID", pxfLong, 4, 0}, {"NAME", pxfAlpha, 20, 0}},
                                      {[](Record &r) {
                                           PX_put_data_long(r.doc(), r.at(0), 4, 1);
                                           char name[] = "Austen";
                                           PX_put_data_alpha(r.doc(), r.at(1), 20, name);
                                       },
                                       [](Record &r) {
                                           PX_put_data_long(r.doc(), r.at(0), 4, 2);
                                           char name[] = "Bronte";
                                           PX_put_data_alpha(r.doc(), r.at(1), 20, name);
                                       }});
    DBFHandle h = DBFCreateEx(QFile::encodeName(dir.filePath(QStringLiteral("books.dbf"))), "");
    ASSERT_NE(h, nullptr);
    DBFAddField(h, "TITLE", FTString, 20, 0);
    DBFAddField(h, "AUTHOR", FTInteger, 4, 0);
    const std::pair<const char *, int> books[] = {{"Emma", 1}, {"Jane Eyre", 2}, {"Persuasion", 1}};
    for (int i = 0; i < 3; ++i) {
        DBFWriteStringAttribute(h, i, 0, books[i].first);
        DBFWriteIntegerAttribute(h, i, 1, books[i].second);
    }
    DBFClose(h);
    QFile other(dir.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    AliasFolder aliases;
    aliases.write(QStringLiteral("[shelf]\nTYPE=STANDARD\nPATH=%1\n").arg(dir.path()));
    EXPECT_EQ(Session::defaultSession().tableNames(QStringLiteral("shelf")).mid(0, 2),
              (QStringList{QStringLiteral("authors.db"), QStringLiteral("books.dbf")}));

    Query q;
    q.setDatabaseName(QStringLiteral("shelf"));
    q.setSqlText(QStringLiteral("SELECT b.TITLE || ' by ' || a.NAME FROM \"books.dbf\" b "
                                "JOIN \"authors.db\" a ON a.ID = b.AUTHOR ORDER BY b.TITLE"));
    q.open();
    QStringList joined;
    for (q.first(); !q.eof(); q.next())
        joined << q.fieldText(0);
    EXPECT_EQ(joined,
              (QStringList{QStringLiteral("Emma by Austen"), QStringLiteral("Jane Eyre by Bronte"),
                           QStringLiteral("Persuasion by Austen")}));
    q.close();
    // Record numbers are the files' own: no statement sets them.
    for (const QString &file : {QStringLiteral("books.dbf"), QStringLiteral("authors.db")}) {
        q.setSqlText(QStringLiteral("UPDATE \"%1\" SET rowid = 9 WHERE rowid = 1").arg(file));
        EXPECT_TRUE(errorOf([&] { q.execSql(); }).contains(QStringLiteral("cannot change")));
        q.setSqlText(QStringLiteral("INSERT INTO \"%1\" (rowid) VALUES (9)").arg(file));
        EXPECT_TRUE(errorOf([&] { q.execSql(); }).contains(QStringLiteral("is given by the file")));
    }

    // Its tables browse and edit as any table.
    Table t;
    t.setDatabaseName(QStringLiteral("shelf"));
    t.setTableName(QStringLiteral("authors.db"));
    t.open();
    EXPECT_EQ(t.recordCount(), 2);
    t.setFieldValue(1, 1, QStringLiteral("Brontë"));
    EXPECT_EQ(t.textAt(1, 1), QStringLiteral("Brontë"));
    EXPECT_EQ(readBack(authors),
              (QStringList{QStringLiteral("1|Austen"), QString::fromLatin1("2|Bront\xEB")}));
    t.close();
    Session::defaultSession().closeAll();

    // A folder that is not there is reported by name.
    aliases.write(QStringLiteral("[shelf]\nTYPE=STANDARD\nPATH=%1/gone\n").arg(dir.path()));
    EXPECT_TRUE(errorOf([] {
                    Session::defaultSession().openDatabase(QStringLiteral("shelf"));
                }).contains(dir.path() + QStringLiteral("/gone")));
}

// Both kinds of local file: one that another program holds a write lock on
// is refused by name and left as it was.
TEST_F(ParadoxTables, AFileLockedByAnotherProgramIsNotChanged) {
    const QString paradox = makeNumbers(QStringLiteral("locked.db"), 2);
    const QString dbase = dir.filePath(QStringLiteral("locked.dbf"));
    DBFHandle h = DBFCreate(QFile::encodeName(dbase).constData());
    ASSERT_NE(h, nullptr);
    DBFAddField(h, "TITLE", FTString, 20, 0);
    DBFAddField(h, "N", FTInteger, 4, 0);
    DBFWriteStringAttribute(h, 0, 0, "row 1");
    DBFWriteIntegerAttribute(h, 0, 1, 1);
    DBFClose(h);
    for (const QString &path : {paradox, dbase}) {
        const auto bytes = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray before = bytes();
        // Another open of the file (another program, as far as locks go)
        // holds a write lock on it.
        const int other = ::open(QFile::encodeName(path).constData(), O_RDWR);
        ASSERT_GE(other, 0);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        ASSERT_EQ(::fcntl(other, F_OFD_SETLK, &lock), 0);
        Table t;
        t.setTableName(path);
        t.open();
        const QString error = errorOf([&] { t.setFieldValue(0, 0, QStringLiteral("mine")); });
        EXPECT_EQ(error,
                  path + QStringLiteral(" is in use by another program; it was not changed"));
        EXPECT_EQ(bytes(), before);
        // Once it lets go, the change goes in.
        ::close(other);
        t.setFieldValue(0, 0, QStringLiteral("mine"));
        t.refresh();
        EXPECT_EQ(t.textAt(0, 0), QStringLiteral("mine")) << path.toStdString();
    }
}

} // namespace
} // namespace velmoor::da::test
