// Connecting a folder alias of 5,000 small dBASE files: the memory each
// table costs the layer (heap bytes per table while connected), against an
// in-memory SQLite database holding 5,000 plain tables of the same columns.
#include "bench_support.h"

#include "velmoor/dataaccess/database.h"
#include "velmoor/dataaccess/session.h"

#include <QFile>
#include <QTemporaryDir>

#include <shapefil.h>
#include <sqlite3.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace velmoor::bench {

namespace {

constexpr int kTables = 5000;

int64_t heapInUse() {
    return int64_t(mallinfo2().uordblks);
}

// Made on first use, in a folder of its own that the alias "shelf" names.
const QString &shelf() {
    static std::unique_ptr<QTemporaryDir> folder;
    static const QString path = [] {
        folder = std::make_unique<QTemporaryDir>();
        std::fprintf(stderr, "bench data: making %d small .dbf files...\n", kTables);
        for (int i = 0; i < kTables; ++i) {
            const QString file = folder->filePath(QStringLiteral("t%1.dbf").arg(i));
            DBFHandle h = DBFCreateEx(QFile::encodeName(file).constData(), "LDID/201");
            DBFAddNativeFieldType(h, "ID", 'N', 9, 0);
            DBFAddNativeFieldType(h, "TITLE", 'C', 40, 0);
            DBFWriteIntegerAttribute(h, 0, 0, i);
            DBFWriteStringAttribute(h, 0, 1, "a title");
            DBFClose(h);
        }
        QFile aliases(qEnvironmentVariable("VELMOOR_ALIASES"));
        if (!aliases.open(QIODevice::Append)) {
            std::fprintf(stderr, "bench data: cannot add the alias shelf\n");
            std::exit(1);
        }
        aliases.write(
            QStringLiteral("\n[shelf]\nTYPE=STANDARD\nPATH=%1\n").arg(folder->path()).toUtf8());
        return folder->path();
    }();
    return path;
}

void BM_FolderOf5000TablesConnect(benchmark::State &state) {
    shelf();
    Comparison c;
    int64_t layerBytes = 0, sqliteBytes = 0;
    for (auto _ : state) {
        c.layer([&] {
            const int64_t before = heapInUse();
            da::Database &db = da::Session::defaultSession().openDatabase(QStringLiteral("shelf"));
            layerBytes = heapInUse() - before;
            db.setConnected(false);
        });
        c.baseline([&] {
            const int64_t before = heapInUse();
            sqlite3 *handle = nullptr;
            sqlite3_open(":memory:", &handle);
            for (int i = 0; i < kTables; ++i) {
                const std::string sql = "CREATE TABLE \"t" + std::to_string(i) +
                                        ".dbf\" (ID INTEGER, TITLE VARCHAR(40))";
                sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr);
            }
            sqliteBytes = heapInUse() - before;
            sqlite3_close(handle);
        });
    }
    c.report(state, kTables);
    state.counters["layer_bytes_per_table"] = double(layerBytes) / kTables;
    state.counters["sqlite_bytes_per_table"] = double(sqliteBytes) / kTables;
}

} // namespace

BENCHMARK(BM_FolderOf5000TablesConnect)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace velmoor::bench
