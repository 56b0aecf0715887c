/*
 * Spells out the script text rules slowly, rebuilding a string at each step. Marker finding turns
 * the editor text into one scan line, blanks the quoted literals, then calls NextParamName from a
 * shared position until it yields an empty name. RebuildGrid repeats that walk and looks up each
 * marker's old value. Comment stripping splits the text into lines, cuts each at --, joins them
 * with CR LF, then calls StripBlockComment until it reports true.
 */
#include "literal_transcription.h"

namespace velmoor::workbench::transcribed {

namespace {

// Splits at CR LF, lone CR and lone LF; the piece after the last break is
// always one more entry.
QStringList splitAtBreaks(const QString &text) {
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(line);
            line.clear();
            // A CR directly followed by LF is one break: a\r\nb gives a and b, not a, an empty
            // line and b.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else {
            line.append(c);
        }
    }
    lines.append(line);
    return lines;
}

// Each pass searches from the start again, and the pair with everything between becomes one blank.
// 'it''s' becomes ' 's' after the first pass and two blanks after the second.
QString blankKind(QString text, QChar quote) {
    while (text.contains(quote)) {
        const qsizetype first = text.indexOf(quote);
        const qsizetype next = text.indexOf(quote, first + 1);
        if (next < 0)
            break;
        text.replace(first, next - first + 1, QStringLiteral(" "));
    }
    return text;
}

bool startsNoName(QChar c) {
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char(' ') ||
           c == QLatin1Char(',');
}

// Unlike startsNoName, this set holds both quote marks and %. A colon directly before one of them
// yields an empty name, which ends the caller's walk.
bool isDelimiter(QChar c) {
    return QStringLiteral("\n\r \"%',").contains(c);
}

} // namespace

QStringList EditorLines(const QString &text) {
    return splitAtBreaks(text);
}

QString ScanText(const QString &editorText) {
    QString scan;
    for (const QString &line : EditorLines(editorText))
        scan += line + QLatin1Char(' ');
    return scan;
}

QString BlankQuotedLiterals(QString text) {
    text = blankKind(text, QLatin1Char('\''));
    return blankKind(text, QLatin1Char('"'));
}

QString NextParamName(const QString &text, qsizetype &position) {
    for (qsizetype i = position; i < text.size(); ++i) {
        if (text[i] != QLatin1Char(':'))
            continue;
        // A colon followed by LF, CR, blank or comma starts no name and is skipped.
        if (i + 1 < text.size() && startsNoName(text[i + 1]))
            continue;
        for (qsizetype d = i + 1; d < text.size(); ++d) {
            if (isDelimiter(text[d])) {
                // The position is left on the delimiter, so the next call starts there and never
                // rereads a colon inside this name, as in a:b.
                position = d;
                return text.mid(i + 1, d - i - 1);
            }
        }
        // No delimiter up to the end: this colon yields nothing.
    }
    return QString();
}

QStringList ParamMarkers(const QString &editorText) {
    const QString scan = BlankQuotedLiterals(ScanText(editorText));
    QStringList names;
    qsizetype position = 0;
    for (QString name = NextParamName(scan, position); !name.isEmpty();
         name = NextParamName(scan, position))
        names.append(name);
    return names;
}

Grid RebuildGrid(const Grid &old, const QString &editorText) {
    // value(0) gives an empty heading when the old grid has no rows, so the new grid's row 0 is
    // the heading either way.
    QStringList names{old.names.value(0)};
    QStringList values{old.values.value(0)};
    const QString scan = BlankQuotedLiterals(ScanText(editorText));
    qsizetype position = 0;
    for (QString name = NextParamName(scan, position); !name.isEmpty();
         name = NextParamName(scan, position)) {
        names.append(name);
        values.append(QString());
    }
    Grid grid;
    if (names.size() == 1) {
        grid.collapsed = true;
    } else {
        for (qsizetype k = 1; k < names.size(); ++k) {
            qsizetype row = -1;
            // The search starts at row 0 and stops at the first match. A marker whose name matches
            // the heading ignoring case therefore stops on the heading, and row > 0 then drops
            // that match.
            for (qsizetype r = 0; r < old.names.size(); ++r) {
                if (old.names[r].compare(names[k], Qt::CaseInsensitive) == 0) {
                    row = r;
                    break;
                }
            }
            if (row > 0)
                values[k] = old.values.value(row);
        }
    }
    grid.names = names;
    grid.values = values;
    return grid;
}

QStringList CommentLines(const QString &text) {
    if (text.isEmpty())
        return {};
    QStringList lines = splitAtBreaks(text);
    const QChar last = text.back();
    // splitAtBreaks adds an empty entry after a final break; dropping it keeps select 1\n at one
    // line.
    if (last == QLatin1Char('\r') || last == QLatin1Char('\n'))
        lines.removeLast();
    return lines;
}

bool StripBlockComment(QString &text) {
    const qsizetype open = text.indexOf(QStringLiteral("/*"));
    if (open < 0)
        return true;
    qsizetype close = -1;
    for (qsizetype i = open + 2; i + 1 < text.size(); ++i) {
        if (text[i] == QLatin1Char('*') && text[i + 1] == QLatin1Char('/')) {
            close = i;
            break;
        }
    }
    if (close < 0) {
        text = text.left(open);
        return true;
    }
    // On a close, the comment, breaks included, becomes one blank, and false asks the caller for
    // another pass.
    text = text.left(open) + QLatin1Char(' ') + text.mid(close + 2);
    return false;
}

QString StripComments(const QString &text) {
    QString joined;
    for (const QString &line : CommentLines(text)) {
        const qsizetype dashes = line.indexOf(QStringLiteral("--"));
        joined += (dashes < 0 ? line : line.left(dashes)) + QStringLiteral("\r\n");
    }
    // Empty loop body: each call removes at most one comment.
    while (!StripBlockComment(joined)) {
    }
    return joined;
}

} // namespace velmoor::workbench::transcribed
