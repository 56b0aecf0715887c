#include "scripts/param_markers.h"

#include <QHash>

#include <cstring>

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
// any more; so one pass from the left gives the same text. The text only
// gets shorter, so it is rewritten in place: what is kept moves left, never
// past what is still to be read, and no second text of the script's size is
// made for each kind of quote.
void blankLiterals(QString &text, QChar quote) {
    qsizetype open = text.indexOf(quote);
    if (open < 0)
        return;
    const qsizetype n = text.size();
    QChar *const data = text.data();
    qsizetype write = open; // everything before it is final
    while (open >= 0) {
        const qsizetype close = text.indexOf(quote, open + 1);
        if (close < 0)
            break; // an unmatched quote stays, with the rest of the text
        data[write++] = QLatin1Char(' ');
        const qsizetype next = text.indexOf(quote, close + 1);
        const qsizetype kept = (next < 0 ? n : next) - (close + 1);
        std::memmove(data + write, data + close + 1, size_t(kept) * sizeof(QChar));
        write += kept;
        open = next;
    }
    if (open >= 0) { // from the unmatched quote on, unchanged
        std::memmove(data + write, data + open, size_t(n - open) * sizeof(QChar));
        write += n - open;
    }
    text.truncate(write);
}

} // namespace

QString ScanText(const QString &editorText) {
    // Written through a pointer into a buffer of the full size: appending
    // character by character cost a capacity check per character and was a
    // fifth of a keystroke in a long script. A CR LF gives one blank, so the
    // text can only get shorter; the final blank takes the one spare place.
    QString scan(editorText.size() + 1, Qt::Uninitialized);
    QChar *out = scan.data();
    const QChar *in = editorText.constData();
    const QChar *const end = in + editorText.size();
    if (!editorText.contains(QLatin1Char('\r'))) {
        // Lines ended by LF alone, as the editor keeps them here: one blank
        // per LF, character for character, in a loop the compiler vectorises.
        const char16_t *from = reinterpret_cast<const char16_t *>(in);
        char16_t *to = reinterpret_cast<char16_t *>(out);
        for (qsizetype i = 0; i < editorText.size(); ++i)
            to[i] = from[i] == u'\n' ? u' ' : from[i];
        to[editorText.size()] = u' ';
        return scan;
    }
    while (in < end) {
        const QChar c = *in++;
        if (c == QLatin1Char('\r')) {
            *out++ = QLatin1Char(' ');
            if (in < end && *in == QLatin1Char('\n'))
                ++in; // CR LF is one line break
        } else if (c == QLatin1Char('\n')) {
            *out++ = QLatin1Char(' ');
        } else {
            *out++ = c;
        }
    }
    *out++ = QLatin1Char(' ');
    scan.truncate(out - scan.constData());
    return scan;
}

QString BlankQuotedLiterals(const QString &scanText) {
    QString text = scanText;
    blankLiterals(text, QLatin1Char('\''));
    blankLiterals(text, QLatin1Char('"'));
    return text;
}

QString NextParamName(const QString &text, qsizetype &position) {
    const qsizetype n = text.size();
    // From colon to colon: the search for the next one is much faster than
    // looking at every character in a long script.
    for (qsizetype i = text.indexOf(QLatin1Char(':'), qMax<qsizetype>(position, 0)); i >= 0;
         i = text.indexOf(QLatin1Char(':'), i + 1)) {
        if (i + 1 >= n || endsBeforeName(text[i + 1]))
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
    // The scan text is blanked where it stands, without a copy.
    QString text = ScanText(editorText);
    blankLiterals(text, QLatin1Char('\''));
    blankLiterals(text, QLatin1Char('"'));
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
