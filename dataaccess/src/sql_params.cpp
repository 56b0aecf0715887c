#include "velmoor/dataaccess/sql_params.h"

namespace velmoor::da {

namespace {

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// Length of a PostgreSQL dollar-quote tag ("$$", "$body$") starting at i, 0 if none.
qsizetype dollarTagLength(const QString &s, qsizetype i) {
    if (s.at(i) != u'$' || (i > 0 && isNameChar(s.at(i - 1))))
        return 0;
    qsizetype j = i + 1;
    while (j < s.size() &&
           (s.at(j).isLetter() || s.at(j) == u'_' || (j > i + 1 && s.at(j).isDigit())))
        ++j;
    return j < s.size() && s.at(j) == u'$' ? j - i + 1 : 0;
}

// Index just past the construct that starts at i when it is a literal or a
// comment; i itself when it is neither.
qsizetype skipQuotedOrComment(const QString &s, qsizetype i) {
    const qsizetype n = s.size();
    const QChar c = s.at(i);
    if (c == u'\'' || c == u'"') {
        const qsizetype close = s.indexOf(c, i + 1);
        return close < 0 ? n : close + 1; // doubled quotes simply reopen the literal
    }
    if (c == u'-' && i + 1 < n && s.at(i + 1) == u'-') {
        const qsizetype eol = s.indexOf(u'\n', i);
        return eol < 0 ? n : eol;
    }
    if (c == u'/' && i + 1 < n && s.at(i + 1) == u'*') {
        const qsizetype close = s.indexOf(QStringLiteral("*/"), i + 2);
        return close < 0 ? n : close + 2;
    }
    if (const qsizetype tag = dollarTagLength(s, i)) {
        const qsizetype close = s.indexOf(s.mid(i, tag), i + tag);
        return close < 0 ? n : close + tag;
    }
    return i;
}

} // namespace

ParsedSql parseSqlParams(const QString &text, PlaceholderStyle style) {
    ParsedSql out;
    out.statement.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype skipped = skipQuotedOrComment(text, i);
        if (skipped != i) {
            QString part = text.mid(i, skipped - i);
            // Qt's own placeholder scan does not know comments: a colon there
            // would become a parameter of its own. The database ignores
            // comments, so a blank does no harm.
            if (part.startsWith(QStringLiteral("--")) || part.startsWith(QStringLiteral("/*")))
                part.replace(u':', u' ');
            out.statement += part;
            i = skipped;
            continue;
        }
        const QChar c = text.at(i);
        if (c == u':' && i + 1 < n && text.at(i + 1) == u':') {
            // A PostgreSQL cast ("x::text"): neither colon starts a parameter.
            out.statement += QStringLiteral("::");
            i += 2;
            continue;
        }
        if (c == u':' && i + 1 < n && isNameChar(text.at(i + 1))) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(text.at(j)))
                ++j;
            const QString name = text.mid(i + 1, j - i - 1);
            qsizetype number = 0;
            for (qsizetype k = 0; k < out.names.size(); ++k)
                if (out.names.at(k).compare(name, Qt::CaseInsensitive) == 0)
                    number = k + 1;
            if (number == 0) {
                out.names << name;
                number = out.names.size();
            }
            out.occurrences << int(number - 1);
            out.statement += style == PlaceholderStyle::DollarNumbered
                                 ? u'$' + QString::number(number)
                                 : QStringLiteral("?");
            i = j;
            continue;
        }
        out.statement += c;
        ++i;
    }
    return out;
}

} // namespace velmoor::da
