/*
 * Formats a millisecond duration as zero-padded minutes, seconds and milliseconds for the status
 * bar.
 */
#include "scripts/elapsed_time.h"

namespace velmoor::workbench {

QString ElapsedText(qint64 milliseconds) {
    if (milliseconds < 0)
        milliseconds = 0;
    // The % 60 drops whole hours: 3,723,500 ms gives "02:03:500 ms".
    const qint64 minutes = (milliseconds / 60000) % 60;
    const qint64 seconds = (milliseconds / 1000) % 60;
    const qint64 millis = milliseconds % 1000;
    return QStringLiteral("%1:%2:%3 ms")
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'))
        .arg(millis, 3, 10, QLatin1Char('0'));
}

} // namespace velmoor::workbench
