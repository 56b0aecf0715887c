#pragma once

// What the dBASE and Paradox table tests share: a fixture with a temporary
// folder for the files and a table to open them with, and the checks both
// formats answer alike.
#include "both_databases.h"

#include "velmoor/dataaccess/field_type.h"
#include "velmoor/dataaccess/table.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

namespace velmoor::da::test {

class LocalTableTest : public ::testing::Test {
protected:
    // The texts of one field, record by record.
    QStringList column(Table &t, const QString &field) {
        QStringList out;
        const int i = t.fieldByName(field).index();
        for (t.first(); !t.eof(); t.next())
            out << t.fieldText(i);
        return out;
    }

    // Opens `path` in `t`, a table whose TITLE holds "Книга" and then
    // "Latin" in the file's code page: both read as Unicode, and a filter
    // (which compares Unicode text) finds the first alone.
    void openBookAndLatin(Table &t, const QString &path) {
        t.setTableName(path);
        t.open();
        EXPECT_EQ(column(t, QStringLiteral("TITLE")),
                  (QStringList{QStringLiteral("Книга"), QStringLiteral("Latin")}));
        t.setFilter(QStringLiteral("TITLE = 'Книга'"));
        t.setFiltered(true);
        EXPECT_EQ(t.recordCount(), 1);
    }

    QTemporaryDir dir;
    Table table;
};

// A field's name, the type the table reports for it and its value (null for
// an empty field).
struct ExpectedField {
    const char *field;
    FieldType type;
    QVariant value;
};

// Opening the file at `path` fails with an error that contains `message`
// and leaves the table closed.
inline void expectOpenFails(const QString &path, const QString &message) {
    Table t;
    t.setTableName(path);
    const QString error = errorOf([&] { t.open(); });
    EXPECT_TRUE(error.contains(message)) << error.toStdString();
    EXPECT_FALSE(t.active());
}

// The same three changes through an open table of TITLE and N with three
// records: record 2's title becomes "second", a record ("fourth", 44) is
// added, and record 1 is deleted.
inline void editAppendDelete(Table &table) {
    ASSERT_TRUE(table.canModify());
    table.setFieldValue(1, 0, QStringLiteral("second"));
    EXPECT_EQ(table.textAt(1, 0), QStringLiteral("second"));
    table.appendRecord({QStringLiteral("fourth"), 44});
    table.first();
    table.deleteRecord();
}

} // namespace velmoor::da::test
