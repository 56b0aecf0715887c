// Scanning a 1,000,000-record dBASE file through SQL (SELECT * opened as a
// query of a folder alias, every field's text taken, once as QStrings and
// once as the UTF-8 bytes the export takes) against shapelib's own
// read loop over the same file; once for dBASE's character fields, once for
// Visual FoxPro's binary ones (I, Y, B, T and V with its _NullFlags). The
// baselines make each value's text as the layer does: shapelib's string
// reader does that for character fields, but only copies the bytes of
// binary ones, so the FoxPro baseline decodes them itself.
#include "bench_data.h"
#include "bench_support.h"

#include "velmoor/dataaccess/query.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <shapefil.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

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

// The same rows as Visual FoxPro fields: NAME a V field of 40 (its length
// in _NullFlags' bit 0), the amount as currency, a rate and a time stamp.
constexpr DbfField kFoxFields[] = {{"ID", 'I', 4, 0},     {"NAME", 'V', 40, 0},
                                   {"AMOUNT", 'Y', 8, 4}, {"RATE", 'B', 8, 2},
                                   {"STAMP", 'T', 8, 0},  {"_NullFlags", '0', 1, 0}};

// The alias `alias` names the folder.
void addAlias(const char *alias, const QString &folder) {
    QFile aliases(qEnvironmentVariable("VELMOOR_ALIASES"));
    if (!aliases.open(QIODevice::Append)) {
        std::fprintf(stderr, "bench data: cannot add the alias %s\n", alias);
        std::exit(1);
    }
    aliases.write(QStringLiteral("\n[%1]\nTYPE=STANDARD\nPATH=%2\n")
                      .arg(QLatin1String(alias), folder)
                      .toUtf8());
}

DBFHandle createTable(const QString &file, const DbfField *fields, size_t count) {
    std::fprintf(stderr, "bench data: making the %d-record %s...\n", kRows,
                 qPrintable(QFileInfo(file).fileName()));
    DBFHandle h = DBFCreateEx(QFile::encodeName(file).constData(), "LDID/87");
    if (!h) {
        std::fprintf(stderr, "bench data: cannot create %s\n", qPrintable(file));
        std::exit(1);
    }
    for (size_t i = 0; i < count; ++i)
        DBFAddNativeFieldType(h, fields[i].name, fields[i].type, fields[i].width,
                              fields[i].decimals);
    return h;
}

uint64_t littleEndian(const char *p, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(p[i]);
    return v;
}

void putLittleEndian(char *at, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        at[i] = char(v >> (8 * i) & 0xFF);
}

// Made on first use, in a folder of its own that the alias "fox" names.
const QString &foxProFile() {
    static std::unique_ptr<QTemporaryDir> folder;
    static const QString path = [] {
        folder = std::make_unique<QTemporaryDir>();
        const QString file = folder->filePath(QStringLiteral("fox.dbf"));
        DBFHandle h = createTable(file, kFoxFields, std::size(kFoxFields));
        QByteArray record(h->nRecordLength, '\0');
        record[0] = ' ';
        for (int g = 1; g <= kRows; ++g) {
            char *at = record.data() + 1;
            putLittleEndian(at, uint32_t(g), 4);
            std::memset(at + 4, 0, 40);
            const int n = std::snprintf(at + 4, 40, "Name %d", g);
            at[4 + 39] = char(n);                // shorter than the field: its length
            int64_t amount = int64_t(g) * 12500; // g * 1.25 in ten-thousandths
            putLittleEndian(at + 44, uint64_t(amount), 8);
            const double rate = g * 0.5;
            uint64_t bits = 0;
            std::memcpy(&bits, &rate, 8);
            putLittleEndian(at + 52, bits, 8);
            putLittleEndian(at + 60, uint32_t(2451545 + g % 9000), 4);
            putLittleEndian(at + 64, uint32_t((g % 86400) * 1000), 4);
            at[68] = 1; // NAME's length bit
            DBFWriteTuple(h, g - 1, record.data());
        }
        DBFClose(h);
        addAlias("fox", folder->path());
        return file;
    }();
    return path;
}

// Made on first use (it takes a few seconds), in a folder of its own that
// the alias "dbf" names; the folder goes at exit.
const QString &dbaseFile() {
    static std::unique_ptr<QTemporaryDir> folder;
    static const QString path = [] {
        folder = std::make_unique<QTemporaryDir>();
        const QString file = folder->filePath(QStringLiteral("big.dbf"));
        DBFHandle h = createTable(file, kFields, std::size(kFields));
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
        addAlias("dbf", folder->path());
        return file;
    }();
    return path;
}

// SELECT * through the layer, `take` given each record (the query on it)
// and adding up the bytes of its values.
template <typename Take> int64_t layerScan(const char *alias, const char *table, Take take) {
    Query q;
    q.setDatabaseName(QLatin1String(alias));
    q.setSqlText(QStringLiteral("SELECT * FROM \"%1\"").arg(QLatin1String(table)));
    q.open();
    q.disableControls(); // as the export does
    int64_t bytes = 0;
    for (q.first(); !q.eof(); q.next())
        bytes += take(q);
    q.enableControls();
    q.close();
    return bytes;
}

// Each value as a QString, as a form or a grid takes it.
int64_t layerScanText(const char *alias, const char *table) {
    return layerScan(alias, table, [](const Query &q) {
        int64_t bytes = 0;
        for (int i = 0, n = q.fieldCount(); i < n; ++i)
            bytes += q.fieldText(i).size();
        return bytes;
    });
}

// Each value as UTF-8 bytes, as the export takes them: the layer's own
// reading, which is what shapelib's loop (C strings) compares with.
int64_t layerScanUtf8(const char *alias, const char *table) {
    std::vector<QByteArrayView> views;
    std::vector<QByteArray> buffers;
    return layerScan(alias, table, [&](const Query &q) {
        q.fieldsUtf8(views, buffers);
        int64_t bytes = 0;
        for (const QByteArrayView v : views)
            bytes += v.size();
        return bytes;
    });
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

// "YYYY-MM-DD HH:MM:SS" of a Julian day and milliseconds since midnight,
// by integer arithmetic (Richards' algorithm), into `out`; its length.
int dateTimeOf(int64_t day, int64_t ms, char *out) {
    const int64_t a = day + 32044, b = (4 * a + 3) / 146097, c = a - 146097 * b / 4;
    const int64_t d = (4 * c + 3) / 1461, e = c - 1461 * d / 4, m = (5 * e + 2) / 153;
    const int64_t parts[] = {100 * b + d - 4800 + m / 10,
                             m + 3 - 12 * (m / 10),
                             e - (153 * m + 2) / 5 + 1,
                             ms / 3600000,
                             ms / 60000 % 60,
                             ms / 1000 % 60};
    static constexpr int kDigits[] = {4, 2, 2, 2, 2, 2};
    static constexpr char kAfter[] = {'-', '-', ' ', ':', ':', '\0'};
    int at = 0;
    for (int i = 0; i < 6; ++i) {
        int64_t v = parts[i];
        for (int k = kDigits[i] - 1; k >= 0; --k, v /= 10)
            out[at + k] = char('0' + v % 10);
        at += kDigits[i];
        if (kAfter[i])
            out[at++] = kAfter[i];
    }
    return at;
}

// shapelib's read loop over the FoxPro file, each value made text: the
// integer, the currency and the double as numbers, the time stamp as a
// date and time, the variable text cut at its length.
int64_t foxProScan(const QString &file) {
    DBFHandle h = DBFOpen(QFile::encodeName(file).constData(), "rb");
    int64_t bytes = 0;
    const int records = DBFGetRecordCount(h);
    char text[64];
    const auto number = [&](auto v) {
        return int64_t(std::to_chars(text, text + sizeof text, v).ptr - text);
    };
    for (int r = 0; r < records; ++r) {
        const char *t = DBFReadTuple(h, r);
        if (t[0] == '*')
            continue;
        const char *at = t + 1;
        bytes += number(int32_t(uint32_t(littleEndian(at, 4))));
        const int name = (at[68] & 1) ? static_cast<unsigned char>(at[4 + 39]) : 40;
        std::memcpy(text, at + 4, size_t(std::min(name, 40)));
        bytes += std::min(name, 40);
        bytes += number(double(int64_t(littleEndian(at + 44, 8))) / 10000.0);
        const uint64_t bits = littleEndian(at + 52, 8);
        double rate = 0;
        std::memcpy(&rate, &bits, 8);
        bytes += number(rate);
        bytes +=
            dateTimeOf(int64_t(littleEndian(at + 60, 4)), int64_t(littleEndian(at + 64, 4)), text);
    }
    DBFClose(h);
    return bytes;
}

template <typename Layer, typename Baseline>
void scanBoth(benchmark::State &state, const char *alias, const char *table, Layer layer,
              Baseline baseline) {
    Comparison c;
    // The alias connected and the file in the page cache, as for shapelib.
    layer(alias, table);
    for (auto _ : state)
        c.both([&] { benchmark::DoNotOptimize(layer(alias, table)); },
               [&] { benchmark::DoNotOptimize(baseline()); });
    c.report(state, kRows);
}

void BM_DbaseScanAllRecords(benchmark::State &state) {
    const QString &file = dbaseFile();
    scanBoth(state, "dbf", "big.dbf", layerScanText, [&] { return shapelibScan(file); });
}

void BM_DbaseScanAllRecordsUtf8(benchmark::State &state) {
    const QString &file = dbaseFile();
    scanBoth(state, "dbf", "big.dbf", layerScanUtf8, [&] { return shapelibScan(file); });
}

void BM_FoxProScanAllRecords(benchmark::State &state) {
    const QString &file = foxProFile();
    scanBoth(state, "fox", "fox.dbf", layerScanText, [&] { return foxProScan(file); });
}

void BM_FoxProScanAllRecordsUtf8(benchmark::State &state) {
    const QString &file = foxProFile();
    scanBoth(state, "fox", "fox.dbf", layerScanUtf8, [&] { return foxProScan(file); });
}

} // namespace

BENCHMARK(BM_DbaseScanAllRecords)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DbaseScanAllRecordsUtf8)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FoxProScanAllRecords)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FoxProScanAllRecordsUtf8)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace velmoor::bench
