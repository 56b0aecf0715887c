/*
 * Tokenizes SQL text just far enough to answer questions about its structure. sqlShape walks the
 * text once, passing over blanks, comments, literals, quoted names and dollar-quoted bodies by the
 * rules of the given database kind. It records the bare words in capitals, the semicolons and the
 * bracket balance in a SqlShape. isOneCondition and readsOnly each run sqlShape and judge only
 * from that result. dollarTagLength is also used by the placeholder parser, so both scans agree on
 * where a dollar body starts.
 */
#include "sql_shape.h"

namespace velmoor::da::detail {

namespace {

bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// The end of a literal or quoted name opened by quote at i: a doubled quote
// stays inside; with backslashes (PostgreSQL's E'...') a backslash escapes.
qsizetype quotedEnd(const QString &s, qsizetype i, QChar quote, bool backslashes) {
    // Returns the index just past the closing quote, or s.size() when none closes it: for "'it''s'
    // x" at 0, the pair at 3 and 4 is skipped and 7 is returned. A backslash as the last character
    // moves j past the end, which also ends at s.size().
    qsizetype j = i + 1;
    while (j < s.size()) {
        const QChar c = s.at(j);
        if (backslashes && c == u'\\') {
            j += 2;
            continue;
        }
        if (c == quote) {
            if (j + 1 < s.size() && s.at(j + 1) == quote) {
                j += 2;
                continue;
            }
            return j + 1;
        }
        ++j;
    }
    return s.size();
}

qsizetype blockCommentEnd(const QString &s, qsizetype i, bool nested) {
    int depth = 0;
    for (qsizetype j = i; j + 1 < s.size(); ++j) {
        if (s.at(j) == u'/' && s.at(j + 1) == u'*') {
            ++depth;
            ++j;
        } else if (s.at(j) == u'*' && s.at(j + 1) == u'/') {
            ++j;
            if (!nested || --depth == 0)
                return j + 1;
        }
    }
    return s.size();
}

} // namespace

qsizetype dollarTagLength(const QString &s, qsizetype i) {
    // A '$' right after a name's letter belongs to the name.
    if (s.at(i) != u'$' || (i > 0 && (s.at(i - 1).isLetterOrNumber() || s.at(i - 1) == u'_')))
        return 0;
    // The tag's first character must be a letter or '_', and digits may only follow: "$$" gives 2
    // and "$body$" gives 6, while "$1$" gives 0, so a numbered placeholder is never taken for a
    // tag.
    qsizetype j = i + 1;
    while (j < s.size() &&
           (s.at(j).isLetter() || s.at(j) == u'_' || (j > i + 1 && s.at(j).isDigit())))
        ++j;
    return j < s.size() && s.at(j) == u'$' ? j - i + 1 : 0;
}

SqlShape sqlShape(const QString &sql, DatabaseKind kind) {
    const bool postgres = kind == DatabaseKind::PostgreSQL;
    // Standard is read by SQLite's quoting rules: backticks and square brackets quote names, and
    // there is no dollar quoting.
    const bool sqlite = kind == DatabaseKind::SQLite || kind == DatabaseKind::Standard;
    SqlShape shape;
    int depth = 0;
    bool ended = false; // a ';' was met: any further token is another statement
    const qsizetype n = sql.size();
    qsizetype i = 0;
    // Called before each token except ';'. Comments and blanks do not call it, so "SELECT 1; --
    // done" is not separated.
    const auto token = [&] {
        if (ended)
            shape.separated = true;
    };
    while (i < n) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && next == u'-') {
            const qsizetype eol = sql.indexOf(u'\n', i);
            // The newline itself is skipped along with the comment.
            i = eol < 0 ? n : eol + 1;
        } else if (c == u'/' && next == u'*') {
            i = blockCommentEnd(sql, i, postgres);
        } else if (c == u'\'' || c == u'"' || (sqlite && c == u'`')) {
            token();
            i = quotedEnd(sql, i, c, false);
        } else if (sqlite && c == u'[') {
            token();
            const qsizetype close = sql.indexOf(u']', i + 1);
            i = close < 0 ? n : close + 1;
        } else if (postgres && (c == u'E' || c == u'e') && next == u'\'' &&
                   (i == 0 || !isWordChar(sql.at(i - 1)))) {
            token();
            // The scan starts at the quote after the E, and backslash escapes are honoured there.
            i = quotedEnd(sql, i + 1, u'\'', true);
        } else if (!sqlite && dollarTagLength(sql, i) > 0) {
            token();
            const qsizetype tag = dollarTagLength(sql, i);
            // The body ends at the next copy of the same tag. An unterminated body runs to the end
            // of the text.
            const qsizetype close = sql.indexOf(sql.mid(i, tag), i + tag);
            i = close < 0 ? n : close + tag;
        } else if (isWordChar(c)) {
            token();
            const qsizetype start = i;
            while (i < n && isWordChar(sql.at(i)))
                ++i;
            // '$' counts as a word character, so a name such as "a$b" stays one word.
            shape.words << sql.sliced(start, i - start).toUpper();
        } else {
            // A ';' calls no token, so ";;" sets only semicolon and leaves separated false.
            if (c == u';') {
                ended = true;
                shape.semicolon = true;
            } else {
                token();
                if (c == u'(') {
                    ++depth;
                } else if (c == u')') {
                    // Underflow stays set even if the brackets balance later: ") (" has
                    // openBrackets 0 but is still rejected.
                    if (depth == 0)
                        shape.underflow = true;
                    else
                        --depth;
                }
            }
            ++i;
        }
    }
    shape.openBrackets = depth;
    return shape;
}

bool isOneCondition(const QString &filter, DatabaseKind kind) {
    const SqlShape shape = sqlShape(filter, kind);
    // Even a ';' at the very end would end the statement built around the
    // condition early.
    return !shape.semicolon && !shape.underflow && shape.openBrackets == 0;
}

bool readsOnly(const QString &sql, DatabaseKind kind) {
    const SqlShape shape = sqlShape(sql, kind);
    // Text with no bare words, such as only a literal or a comment, is never judged read-only.
    if (shape.separated || shape.words.isEmpty())
        return false;
    static const QStringList starts = {QStringLiteral("SELECT"), QStringLiteral("VALUES"),
                                       QStringLiteral("TABLE"), QStringLiteral("WITH")};
    if (!starts.contains(shape.words.first()))
        return false;
    // INTO: SELECT ... INTO makes a table. UPDATE and SHARE also catch the
    // row locks of FOR UPDATE / FOR SHARE, which a second run would take
    // again; the sequence and lock functions change state whatever reads them.
    static const QStringList changes = {
        QStringLiteral("INSERT"),
        QStringLiteral("UPDATE"),
        QStringLiteral("DELETE"),
        QStringLiteral("MERGE"),
        QStringLiteral("UPSERT"),
        QStringLiteral("INTO"),
        QStringLiteral("SHARE"),
        QStringLiteral("LOCK"),
        QStringLiteral("NEXTVAL"),
        QStringLiteral("SETVAL"),
        QStringLiteral("PG_ADVISORY_LOCK"),
        QStringLiteral("PG_ADVISORY_XACT_LOCK"),
        QStringLiteral("PG_NOTIFY"),
        QStringLiteral("DBLINK_EXEC"),
        QStringLiteral("LO_IMPORT"),
        QStringLiteral("LO_EXPORT"),
        QStringLiteral("LO_UNLINK"),
        QStringLiteral("LO_CREATE"),
        QStringLiteral("PG_TERMINATE_BACKEND"),
        QStringLiteral("PG_CANCEL_BACKEND"),
    };
    // Every bare word is checked, not only keywords, so a bare column named LOCK also makes the
    // statement count as changing. The same name in quotes is not in the list of words.
    for (const QString &word : shape.words)
        if (changes.contains(word))
            return false;
    return true;
}

} // namespace velmoor::da::detail
