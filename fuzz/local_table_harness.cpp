#include "local_table_harness.h"

#include "local/dbase_vtab.h"
#include "local/paradox_vtab.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdlib>

namespace velmoor::fuzz {

namespace {

// One folder for the whole run: a fresh one per input would cost more than
// the reading.
const QTemporaryDir &folder() {
    static const QTemporaryDir dir;
    if (!dir.isValid())
        std::abort();
    return dir;
}

} // namespace

void readLocalTable(LocalFormat format, const std::uint8_t *data, std::size_t size) {
    using namespace velmoor::da::detail;
    const bool dbase = format == LocalFormat::Dbase;
    const QString path =
        folder().filePath(dbase ? QStringLiteral("t.dbf") : QStringLiteral("t.db"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    sqlite3 *db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK)
        std::abort();
    const int rc = dbase ? registerDbaseModule(db) : registerParadoxModule(db);
    if (rc != SQLITE_OK)
        std::abort();
    const QString create = dbase ? dbaseTableStatement(QStringLiteral("t"), path)
                                 : paradoxTableStatement(QStringLiteral("t"), path);
    if (sqlite3_exec(db, create.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK) {
        sqlite3_stmt *select = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT * FROM t", -1, &select, nullptr) == SQLITE_OK) {
            while (sqlite3_step(select) == SQLITE_ROW)
                for (int i = 0; i < sqlite3_column_count(select); ++i) {
                    // Every value is taken as text, the way the grid shows it.
                    (void)sqlite3_column_text(select, i);
                    (void)sqlite3_column_bytes(select, i);
                }
        }
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
}

} // namespace velmoor::fuzz
