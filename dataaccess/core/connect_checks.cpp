#include "connect_checks.h"

#include "database_state.h"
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

namespace {

Error badEntry(const QString &alias, const char *entry, const QString &text, const char *wanted) {
    return Error(QStringLiteral("Alias %1: %2 \"%3\" is not %4")
                     .arg(alias, QLatin1String(entry), text, QLatin1String(wanted)));
}

} // namespace

int postgresPort(const QString &alias, const QString &text) {
    // Qt turns a text that is not a number into port 0, and libpq then
    // complains about "0", which the user never wrote.
    bool ok = false;
    const int port = text.toInt(&ok);
    if (!ok || port < 1 || port > 65535)
        throw badEntry(alias, "PORT", text, "a port number (1 to 65535)");
    return port;
}

int postgresConnectTimeout(const QString &alias, const QString &text) {
    if (text.isEmpty())
        return kDefaultConnectTimeout;
    // libpq reads 0 as "wait for ever", which is what the timeout is here to
    // prevent: a server that accepts and never answers would hang the window.
    bool ok = false;
    const int seconds = text.toInt(&ok);
    if (!ok || seconds < 1)
        throw badEntry(alias, "CONNECT TIMEOUT", text, "a number of seconds (1 or more)");
    return seconds;
}

QString postgresConnectFailure(const QString &alias, int timeoutSeconds,
                               const QString &driverText) {
    // libpq says only "timeout expired"; the user needs to know which alias
    // and which setting to look at.
    if (!driverText.contains(QStringLiteral("timeout expired")))
        return driverText;
    return QStringLiteral("The server of alias %1 did not answer within %2 seconds "
                          "(CONNECT TIMEOUT): %3")
        .arg(alias)
        .arg(timeoutSeconds)
        .arg(driverText);
}

} // namespace velmoor::da::detail
