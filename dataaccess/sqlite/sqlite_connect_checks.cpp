#include "sqlite_native.h"

#include "core/database_state.h"
#include "velmoor/dataaccess/error.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace velmoor::da::detail {

QString sqliteOpenUri(const QString &alias, const QString &path) {
    const QFileInfo file(path);
    // SQLite would make an empty database of a mistyped name and report
    // success; only a file that is already there is opened.
    if (!file.exists())
        throw Error(QStringLiteral("Database file %1 of alias %2 does not exist")
                        .arg(QDir::toNativeSeparators(file.absoluteFilePath()), alias));
    // A folder cannot be opened, and a pipe or device would block the
    // window on its first read.
    if (!file.isFile())
        throw Error(QStringLiteral("Database file %1 of alias %2 is not a file")
                        .arg(QDir::toNativeSeparators(file.absoluteFilePath()), alias));
    // In a URI SQLite decodes %HH and ends the path at '?' or '#', so every
    // byte outside the unreserved set is encoded. mode=rw opens read-write
    // (read-only for a write-protected file) but never creates, so a file
    // that vanished since the check above fails instead.
    const QByteArray encoded = QUrl::toPercentEncoding(file.absoluteFilePath(), "/");
    return QStringLiteral("file:") + QString::fromLatin1(encoded) + QStringLiteral("?mode=rw");
}

QString sqliteSchemaError(const QSqlDatabase &db, const QString &path) {
    // SQLite reads the file at its first statement, not at open: a text
    // file or a broken one would otherwise pass as connected and fail only
    // at the table list. Preparing any statement loads the whole schema.
    QSqlQuery probe(db);
    if (probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
        return QString();
    return errorText(probe.lastError()) + QStringLiteral(": ") +
           QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}
} // namespace velmoor::da::detail
