#include "bench_reads.h"

#include "velmoor/dataaccess/table.h"

namespace velmoor::bench {

int64_t layerRead(const QString &alias, int64_t limit, Text as, const QString &table) {
    da::Table t;
    t.setDatabaseName(alias);
    t.setTableName(table);
    t.open();
    t.disableControls(); // as the export does
    int64_t bytes = 0;
    int64_t rows = 0;
    const int fields = t.fieldCount();
    QByteArray buffer;
    for (t.first(); !t.eof() && (limit < 0 || rows < limit); t.next(), ++rows)
        for (int i = 0; i < fields; ++i)
            bytes += as == Text::Utf8 ? t.fieldUtf8(i, buffer).size() : t.fieldText(i).size();
    t.enableControls();
    t.close();
    return bytes;
}

} // namespace velmoor::bench
