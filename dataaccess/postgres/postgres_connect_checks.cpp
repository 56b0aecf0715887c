#include "postgres_native.h"

#include "velmoor/dataaccess/error.h"

namespace velmoor::da::detail {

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
