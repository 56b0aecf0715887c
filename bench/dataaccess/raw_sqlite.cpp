#include "raw_baselines.h"

#include <sqlite3.h>

#include <cstring>

namespace velmoor::bench {

RawSqlite::RawSqlite(const QString &file) {
    sqlite3_open_v2(file.toUtf8().constData(), &db_, SQLITE_OPEN_READONLY, nullptr);
}

RawSqlite::~RawSqlite() {
    sqlite3_close(db_);
}

Scan RawSqlite::readRows(int64_t limit, const char *table) {
    Scan scan;
    const QByteArray sql = QByteArrayLiteral("SELECT * FROM ") + table;
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db_, sql.constData(), -1, &stmt, nullptr);
    const int columns = sqlite3_column_count(stmt);
    while ((limit < 0 || scan.rows < limit) && sqlite3_step(stmt) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i) {
            sqlite3_column_text(stmt, i);
            scan.bytes += sqlite3_column_bytes(stmt, i);
        }
        ++scan.rows;
    }
    sqlite3_finalize(stmt);
    return scan;
}

Scan RawSqlite::seekRows(const char *table, int64_t afterRowid, int limit) {
    Scan scan;
    const QByteArray sql =
        QByteArrayLiteral("SELECT * FROM ") + table + " WHERE rowid > ?1 ORDER BY rowid LIMIT ?2";
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db_, sql.constData(), -1, &stmt, nullptr);
    sqlite3_bind_int64(stmt, 1, afterRowid);
    sqlite3_bind_int(stmt, 2, limit);
    const int columns = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i) {
            sqlite3_column_text(stmt, i);
            scan.bytes += sqlite3_column_bytes(stmt, i);
        }
        ++scan.rows;
    }
    sqlite3_finalize(stmt);
    return scan;
}

Scan RawSqlite::locate(int column, const QByteArray &prefix) {
    Scan scan;
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db_, "SELECT * FROM big", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
        if (text && std::strncmp(text, prefix.constData(), size_t(prefix.size())) == 0) {
            scan.found = scan.rows;
            break;
        }
        ++scan.rows;
    }
    sqlite3_finalize(stmt);
    return scan;
}

int64_t RawSqlite::count() {
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db_, "SELECT COUNT(*) FROM big", -1, &stmt, nullptr);
    sqlite3_step(stmt);
    const int64_t n = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return n;
}

} // namespace velmoor::bench
