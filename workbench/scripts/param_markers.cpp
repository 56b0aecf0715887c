#include "scripts/param_markers.h"

#include <QHash>

namespace velmoor::workbench {

namespace {

bool isLineBreak(QChar c) {
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// What may not follow the colon of a marker.
bool endsBeforeName(QChar c) {
    return isLineBreak(c) || c == QLatin1Char(' ') || c == QLatin1Char(',');
}

bool isNameDelimiter(QChar c) {
    switch (c.unicode()) {
    case '\n':
    case '\r':
    case ' ':
    case '"':
    case '%':
    case '\'':
    case ',':
        return true;
    default:
        return false;
    }
}

// Replaces every literal of one kind of quote by a blank, pairing quotes from
// the left. Replacing the first literal and searching again from the start
// finds the next pair right after it, since nothing before it holds a quote
// any more; so one pass from the left gives the same text.
QString blankLiterals(const QString &text, QChar quote) {
    const qsizetype first = text.indexOf(quote);
    if (first < 0)
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    qsizetype open = first;
    while (open >= 0) {
        const qsizetype close = text.indexOf(quote, open + 1);
        if (close < 0)
            break; // an unmatched quote stays, with the rest of the text
        out.append(QStringView(text).mid(from, open - from));
        out.append(QLatin1Char(' '));
        from = close + 1;
        open = text.indexOf(quote, from);
    }
    out.append(QStringView(text).mid(from));
    return out;
}

} // namespace

QString ScanText(const QString &editorText) {
    QString scan;
    scan.reserve(editorText.size() + 1);
    const qsizetype n = editorText.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = editorText[i];
        if (c == QLatin1Char('\r')) {
            scan.append(QLatin1Char(' '));
            if (i + 1 < n && editorText[i + 1] == QLatin1Char('\n'))
                ++i; // CR LF is one line break
        } else if (c == QLatin1Char('\n')) {
            scan.append(QLatin1Char(' '));
        } else {
            scan.append(c);
        }
    }
    scan.append(QLatin1Char(' '));
    return scan;
}

QString BlankQuotedLiterals(const QString &scanText) {
    return blankLiterals(blankLiterals(scanText, QLatin1Char('\'')), QLatin1Char('"'));
}

QString NextParamName(const QString &text, qsizetype &position) {
    const qsizetype n = text.size();
    for (qsizetype i = qMax<qsizetype>(position, 0); i < n; ++i) {
        if (text[i] != QLatin1Char(':') || i + 1 >= n || endsBeforeName(text[i + 1]))
            continue;
        qsizetype end = i + 1;
        while (end < n && !isNameDelimiter(text[end]))
            ++end;
        // No delimiter up to the end: this colon yields nothing, and neither
        // can any later one, since the same end is all that follows them.
        if (end >= n)
            return QString();
        position = end;
        return text.mid(i + 1, end - i - 1);
    }
    return QString();
}

QStringList ParamMarkers(const QString &editorText) {
    const QString text = BlankQuotedLiterals(ScanText(editorText));
    QStringList names;
    qsizetype position = 0;
    for (;;) {
        QString name = NextParamName(text, position);
        if (name.isEmpty())
            return names;
        names.append(std::move(name));
    }
}

QStringList CarriedValues(const QStringList &oldNames, const QStringList &oldValues,
                          const QStringList &found) {
    // The first row of each name, by its case-folded form: one look-up per
    // name found instead of a walk down the old grid.
    QHash<QString, qsizetype> firstRow;
    firstRow.reserve(oldNames.size());
    for (qsizetype row = 1; row < oldNames.size(); ++row) {
        const QString key = oldNames[row].toCaseFolded();
        if (!firstRow.contains(key))
            firstRow.insert(key, row);
    }
    QStringList values;
    values.reserve(found.size());
    for (const QString &name : found) {
        const auto it = firstRow.constFind(name.toCaseFolded());
        values.append(it != firstRow.cend() && *it < oldValues.size() ? oldValues[*it] : QString());
    }
    return values;
}

} // namespace velmoor::workbench
