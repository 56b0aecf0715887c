// Scanning a 1,000,000-record dBASE file through SQL (SELECT * opened as a
// query of a folder alias, every field's text taken) against shapelib's own
// read loop over the same file.
#include "bench_data.h"
#include "bench_support.h"

#include "velmoor/dataaccess/query.h"

#include <QFile>
#include <QTemporaryDir>

#include <shapefil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace velmoor::bench {

namespace {

using velmoor::da::Query;

struct DbfField {
    const char *name;
    char type;
    int width;
    int decimals;
};

// The columns of the other benchmarks' "big" table, as dBASE fields.
constexpr DbfField kFields[] = {{"ID", 'N', 9, 0},
                                {"NAME", 'C', 40, 0},
                                {"CITY", 'C', 30, 0},
                                {"AMOUNT", 'N', 12, 2},
                                {"NOTE", 'C', 60, 0}};

// Made on first use (it takes a few seconds), in a folder of its own that
// the alias "dbf" names; the folder goes at exit.
const QString &dbaseFile() {
    static std::unique_ptr<QTemporaryDir> folder;
    static const QString path = [] {
        folder = std::make_unique<QTemporaryDir>();
        const QString file = folder->filePath(QStringLiteral("big.dbf"));
        std::fprintf(stderr, "bench data: making the %d-record big.dbf...\n", kRows);
        DBFHandle h = DBFCreateEx(QFile::encodeName(file).constData(), "LDID/87");
        if (!h) {
            std::fprintf(stderr, "bench data: cannot create %s\n", qPrintable(file));
            std::exit(1);
        }
        for (const DbfField &f : kFields)
            DBFAddNativeFieldType(h, f.name, f.type, f.width, f.decimals);
        // Whole records at once: shapelib's field writers would take longer
        // than the scan.
        QByteArray record(h->nRecordLength, ' ');
        char text[64];
        for (int g = 1; g <= kRows; ++g) {
            char *at = record.data() + 1;
            const auto put = [&](const DbfField &f, int length, bool right) {
                std::memset(at, ' ', size_t(f.width));
                std::memcpy(at + (right ? f.width - length : 0), text, size_t(length));
                at += f.width;
            };
            put(kFields[0], std::snprintf(text, sizeof text, "%d", g), true);
            put(kFields[1], std::snprintf(text, sizeof text, "Name %d", g), false);
            put(kFields[2], std::snprintf(text, sizeof text, "City %d", g % 997), false);
            put(kFields[3], std::snprintf(text, sizeof text, "%.2f", g * 1.25), true);
            put(kFields[4], std::snprintf(text, sizeof text, "Note number %d of the benchmark", g),
                false);
            DBFWriteTuple(h, g - 1, record.data());
        }
        DBFClose(h);
        QFile aliases(qEnvironmentVariable("VELMOOR_ALIASES"));
        if (!aliases.open(QIODevice::Append)) {
            std::fprintf(stderr, "bench data: cannot add the alias dbf\n");
            std::exit(1);
        }
        aliases.write(
            QStringLiteral("\n[dbf]\nTYPE=STANDARD\nPATH=%1\n").arg(folder->path()).toUtf8());
        return file;
    }();
    return path;
}

int64_t layerScan() {
    Query q;
    q.setDatabaseName(QStringLiteral("dbf"));
    q.setSqlText(QStringLiteral("SELECT * FROM \"big.dbf\""));
    q.open();
    q.disableControls(); // as the export does
    int64_t bytes = 0;
    const int fields = q.fieldCount();
    for (q.first(); !q.eof(); q.next())
        for (int i = 0; i < fields; ++i)
            bytes += q.fieldText(i).size();
    q.enableControls();
    q.close();
    return bytes;
}

int64_t shapelibScan(const QString &file) {
    DBFHandle h = DBFOpen(QFile::encodeName(file).constData(), "rb");
    int64_t bytes = 0;
    const int records = DBFGetRecordCount(h);
    const int fields = DBFGetFieldCount(h);
    for (int r = 0; r < records; ++r) {
        if (DBFIsRecordDeleted(h, r))
            continue;
        for (int f = 0; f < fields; ++f)
            bytes += int64_t(std::strlen(DBFReadStringAttribute(h, r, f)));
    }
    DBFClose(h);
    return bytes;
}

void BM_DbaseScanAllRecords(benchmark::State &state) {
    const QString &file = dbaseFile();
    Comparison c;
    layerScan(); // the alias connected and the file in the page cache, as for shapelib
    for (auto _ : state) {
        c.layer([&] { benchmark::DoNotOptimize(layerScan()); });
        c.baseline([&] { benchmark::DoNotOptimize(shapelibScan(file)); });
    }
    c.report(state, kRows);
}

} // namespace

BENCHMARK(BM_DbaseScanAllRecords)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace velmoor::bench
