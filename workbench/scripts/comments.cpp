#include "scripts/comments.h"

namespace velmoor::workbench {

namespace {

const QString kOpen = QStringLiteral("/*");
const QString kClose = QStringLiteral("*/");
const QString kLineComment = QStringLiteral("--");

// Each line cut before its first "--" and followed by CR LF. A line ends at
// CR LF, a lone CR or a lone LF; a break at the very end starts no further
// line, and an empty text has no lines at all.
QString cutLineComments(const QString &text) {
    QString out;
    out.reserve(text.size() + text.size() / 32 + 2);
    const QStringView all(text);
    const qsizetype n = text.size();
    qsizetype start = 0;
    while (start < n) {
        qsizetype end = start;
        while (end < n && all[end] != QLatin1Char('\r') && all[end] != QLatin1Char('\n'))
            ++end;
        const QStringView line = all.mid(start, end - start);
        const qsizetype dashes = line.indexOf(kLineComment);
        out.append(dashes < 0 ? line : line.left(dashes));
        out.append(QLatin1String("\r\n"));
        if (end < n && all[end] == QLatin1Char('\r') && end + 1 < n &&
            all[end + 1] == QLatin1Char('\n'))
            ++end;
        start = end + 1;
    }
    return out;
}

} // namespace

bool StripBlockComment(QString &text) {
    const qsizetype open = text.indexOf(kOpen);
    if (open < 0)
        return true;
    const qsizetype close = text.indexOf(kClose, open + 2);
    if (close < 0) {
        text.truncate(open);
        return true;
    }
    text.replace(open, close + 2 - open, QLatin1Char(' '));
    return false;
}

QString StripComments(const QString &text) {
    const QString lines = cutLineComments(text);
    // Replacing the first block comment by a blank and searching again from
    // the start finds the next "/*" after it (nothing before it holds one, and
    // a blank starts none), so one pass from the left gives the same text.
    qsizetype open = lines.indexOf(kOpen);
    if (open < 0)
        return lines;
    QString out;
    out.reserve(lines.size());
    qsizetype from = 0;
    while (open >= 0) {
        out.append(QStringView(lines).mid(from, open - from));
        const qsizetype close = lines.indexOf(kClose, open + 2);
        if (close < 0)
            return out; // unterminated: the rest goes
        out.append(QLatin1Char(' '));
        from = close + 2;
        open = lines.indexOf(kOpen, from);
    }
    out.append(QStringView(lines).mid(from));
    return out;
}

} // namespace velmoor::workbench
