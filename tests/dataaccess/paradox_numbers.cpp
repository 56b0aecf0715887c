#include "paradox_numbers.h"

#include <QByteArray>
#include <QFile>

#include <gtest/gtest.h>

// pxlib's header declares C functions without saying so.
extern "C" {
#include <paradox.h>
}

#include <cstdlib>

namespace velmoor::da::test {

void writeParadoxNumbers(const QString &path, int n) {
    pxdoc_t *doc = PX_new();
    // pxlib keeps the field list and frees it with the document.
    auto *fields = static_cast<pxfield_t *>(std::calloc(2, sizeof(pxfield_t)));
    fields[0] = {PX_strdup(doc, "TITLE"), pxfAlpha, 20, 0};
    fields[1] = {PX_strdup(doc, "N"), pxfLong, 4, 0};
    ASSERT_EQ(
        PX_create_file(doc, fields, 2, QFile::encodeName(path).constData(), pxfFileTypNonIndexDB),
        0);
    PX_set_value(doc, "codepage", 1252);
    for (int i = 1; i <= n; ++i) {
        char record[24] = {};
        QByteArray title = "row " + QByteArray::number(i);
        PX_put_data_alpha(doc, record, 20, title.data());
        PX_put_data_long(doc, record + 20, 4, i);
        EXPECT_GE(PX_put_record(doc, record), 0);
    }
    PX_close(doc);
    PX_delete(doc);
}

} // namespace velmoor::da::test
