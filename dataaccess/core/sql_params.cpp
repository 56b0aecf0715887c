#include "velmoor/dataaccess/sql_params.h"

#include "sql_shape.h"

#include <QStringView>

namespace velmoor::da {

namespace {

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// What Qt's placeholder scan takes for a name after a colon: ASCII only.
bool isQtNameChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
           u == u'_';
}

// PostgreSQL's operator characters. The backtick is one too, but no operator
// in use has it, and leaving it out keeps it visible as the odd character it is.
bool isOperatorChar(QChar c) {
    return QStringView(u"+-*/<>=~!@#%^&|?").contains(c);
}

// One pass over the text: copies it to the driver statement, replacing each
// `:name` by a placeholder and rewriting what Qt would misread.
class Parser {
public:
    Parser(const QString &text, SqlDialect dialect, PlaceholderStyle style)
        : s_(text), n_(text.size()), dialect_(dialect), style_(style) {
        out_.statement.reserve(n_ + n_ / 8);
    }

    ParsedSql run() {
        while (i_ < n_) {
            if (literalOrComment() || cast() ||
                (dialect_ == SqlDialect::PostgreSQL && postgresPunctuation()) || parameter())
                continue;
            out_.statement += s_.at(i_);
            ++i_;
        }
        return std::move(out_);
    }

private:
    bool next(char16_t c) const { return i_ + 1 < n_ && s_.at(i_ + 1) == c; }

    // Copies a literal, quoted identifier or comment starting here; false
    // when none starts here.
    bool literalOrComment() {
        const QChar c = s_.at(i_);
        if (c == u'\'' || c == u'"' || (dialect_ == SqlDialect::SQLite && c == u'`')) {
            // A doubled quote simply reopens the literal, for Qt the same.
            const qsizetype close = s_.indexOf(c, i_ + 1);
            copyTo(close < 0 ? n_ : close + 1);
            return true;
        }
        if (dialect_ == SqlDialect::SQLite && c == u'[') {
            // SQLite knows no escape inside brackets; Qt skips them as well.
            const qsizetype close = s_.indexOf(u']', i_ + 1);
            copyTo(close < 0 ? n_ : close + 1);
            return true;
        }
        if (dialect_ == SqlDialect::PostgreSQL && (c == u'E' || c == u'e') && next(u'\'') &&
            (i_ == 0 || !isNameChar(s_.at(i_ - 1)))) {
            escapeString();
            return true;
        }
        if (commentAt(i_) && c == u'-') {
            const qsizetype eol = s_.indexOf(u'\n', i_);
            comment(eol < 0 ? n_ : eol);
            return true;
        }
        if (commentAt(i_) && c == u'/') {
            comment(blockCommentEnd());
            return true;
        }
        if (dialect_ != SqlDialect::SQLite) {
            if (const qsizetype tag = detail::dollarTagLength(s_, i_)) {
                dollarBody(tag);
                return true;
            }
        }
        return false;
    }

    void copyTo(qsizetype end) {
        out_.statement += QStringView(s_).sliced(i_, end - i_);
        i_ = end;
    }

    qsizetype blockCommentEnd() const {
        if (dialect_ != SqlDialect::PostgreSQL) {
            const qsizetype close = s_.indexOf(QStringLiteral("*/"), i_ + 2);
            return close < 0 ? n_ : close + 2;
        }
        // PostgreSQL nests comments: "/* a /* b */ c */" is one.
        int depth = 0;
        for (qsizetype j = i_; j + 1 < n_; ++j) {
            if (s_.at(j) == u'/' && s_.at(j + 1) == u'*') {
                ++depth;
                ++j;
            } else if (s_.at(j) == u'*' && s_.at(j + 1) == u'/') {
                ++j;
                if (--depth == 0)
                    return j + 1;
            }
        }
        return n_;
    }

    // Qt's scan does not know comments: a colon or question mark there would
    // become a placeholder, a quote or bracket would hide the real ones after
    // it. The database ignores comments, so blanks do no harm.
    void comment(qsizetype end) {
        for (; i_ < end; ++i_) {
            const QChar c = s_.at(i_);
            const bool misread =
                c == u':' || c == u'?' || c == u'\'' || c == u'"' || c == u'`' || c == u'[';
            out_.statement += misread ? QChar(u' ') : c;
        }
    }

    // E'...': a backslash escapes the next character, so \' does not end the
    // literal. Qt ends it there; '' means the same quote to the server and
    // keeps Qt in step.
    void escapeString() {
        out_.statement += s_.sliced(i_, 2);
        qsizetype j = i_ + 2;
        while (j < n_) {
            const QChar c = s_.at(j);
            if (c == u'\\' && j + 1 < n_) {
                out_.statement += s_.at(j + 1) == u'\'' ? QStringLiteral("''") : s_.sliced(j, 2);
                j += 2;
            } else if (c == u'\'' && j + 1 < n_ && s_.at(j + 1) == u'\'') {
                out_.statement += QStringLiteral("''");
                j += 2;
            } else {
                out_.statement += c;
                ++j;
                if (c == u'\'')
                    break;
            }
        }
        i_ = j;
    }

    // A $tag$ body. Qt does not know them; on PostgreSQL the body goes as the
    // E'...' literal of the same text, with only doubled quotes inside, which
    // Qt reads as one literal. An unterminated body stays unterminated, for
    // the server to report.
    void dollarBody(qsizetype tag) {
        const QString delimiter = s_.mid(i_, tag);
        const qsizetype close = s_.indexOf(delimiter, i_ + tag);
        const qsizetype end = close < 0 ? n_ : close + tag;
        if (dialect_ != SqlDialect::PostgreSQL) {
            copyTo(end);
            return;
        }
        QString body = s_.sliced(i_ + tag, (close < 0 ? n_ : close) - i_ - tag);
        body.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("''"));
        out_.statement += QStringLiteral("E'") + body;
        if (close >= 0)
            out_.statement += u'\'';
        i_ = end;
    }

    // Brackets, slice colons and operators of PostgreSQL; false when none
    // starts here.
    bool postgresPunctuation() {
        const QChar c = s_.at(i_);
        if (c == u'(' || c == u')') {
            parens_ = c == u'(' ? parens_ + 1 : qMax(0, parens_ - 1);
        } else if (c == u'[') {
            brackets_.append({!arrayConstructorAhead(), parens_, false});
        } else if (c == u']') {
            if (!brackets_.isEmpty())
                brackets_.removeLast();
        } else if (c == u':' && !brackets_.isEmpty() && brackets_.last().subscript &&
                   !brackets_.last().sliced && brackets_.last().parens == parens_) {
            // arr[1:2], arr[:n], arr[n:]: the bounds of a slice, not a
            // parameter. Qt would take ":2" for one, a blank keeps it off.
            brackets_.last().sliced = true;
            out_.statement += u':';
            ++i_;
            if (i_ < n_ && isQtNameChar(s_.at(i_)))
                out_.statement += u' ';
            return true;
        } else if (isOperatorChar(c)) {
            operatorRun();
            return true;
        } else {
            return false;
        }
        out_.statement += c;
        ++i_;
        return true;
    }

    // Whether the bracket at i_ opens an ARRAY[...] constructor (or a row of
    // one), where colons are parameters as anywhere, rather than a subscript.
    bool arrayConstructorAhead() const {
        qsizetype j = i_ - 1;
        while (j >= 0 && s_.at(j).isSpace())
            --j;
        if (j < 0)
            return false;
        if ((s_.at(j) == u'[' || s_.at(j) == u',') && !brackets_.isEmpty() &&
            !brackets_.last().subscript)
            return true;
        const qsizetype start = j - 4;
        return start >= 0 &&
               QStringView(s_).sliced(start, 5).compare(u"array", Qt::CaseInsensitive) == 0 &&
               (start == 0 || !isNameChar(s_.at(start - 1)));
    }

    // An operator is a run of operator characters, cut where a comment
    // starts. One holding `?` (jsonb's ?, ?| and ?&) would become a
    // placeholder for Qt; between two comments that each hold a quote, Qt
    // takes it for part of a literal while the server sees the operator alone.
    void operatorRun() {
        qsizetype j = i_ + 1; // no comment starts at i_: those were taken first
        while (j < n_ && isOperatorChar(s_.at(j)) && !commentAt(j))
            ++j;
        const QStringView run = QStringView(s_).sliced(i_, j - i_);
        if (run.contains(u'?'))
            out_.statement += QStringLiteral("/*'*/") + run.toString() + QStringLiteral("/*'*/");
        else
            out_.statement += run;
        i_ = j;
    }

    bool commentAt(qsizetype j) const {
        return j + 1 < n_ && ((s_.at(j) == u'-' && s_.at(j + 1) == u'-') ||
                              (s_.at(j) == u'/' && s_.at(j + 1) == u'*'));
    }

    // A PostgreSQL cast ("x::text"): neither colon starts a parameter, for
    // Qt neither.
    bool cast() {
        if (s_.at(i_) != u':' || !next(u':'))
            return false;
        out_.statement += QStringLiteral("::");
        i_ += 2;
        return true;
    }

    bool parameter() {
        if (s_.at(i_) != u':' || !(i_ + 1 < n_ && isNameChar(s_.at(i_ + 1))))
            return false;
        qsizetype j = i_ + 1;
        while (j < n_ && isNameChar(s_.at(j)))
            ++j;
        const QString name = s_.mid(i_ + 1, j - i_ - 1);
        qsizetype number = 0;
        for (qsizetype k = 0; k < out_.names.size() && number == 0; ++k)
            if (out_.names.at(k).compare(name, Qt::CaseInsensitive) == 0)
                number = k + 1;
        if (number == 0) {
            out_.names << name;
            number = out_.names.size();
        }
        out_.occurrences << int(number - 1);
        out_.statement += style_ == PlaceholderStyle::DollarNumbered
                              ? u'$' + QString::number(number)
                              : QStringLiteral("?");
        i_ = j;
        return true;
    }

    struct Bracket {
        bool subscript;
        int parens; // the parenthesis depth it opened at
        bool sliced;
    };

    const QString &s_;
    const qsizetype n_;
    const SqlDialect dialect_;
    const PlaceholderStyle style_;
    qsizetype i_ = 0;
    int parens_ = 0;
    QList<Bracket> brackets_;
    ParsedSql out_;
};

} // namespace

SqlDialect sqlDialectOf(DatabaseKind kind) {
    switch (kind) {
    case DatabaseKind::SQLite:
        return SqlDialect::SQLite;
    case DatabaseKind::PostgreSQL:
        return SqlDialect::PostgreSQL;
    case DatabaseKind::Standard:
    case DatabaseKind::ODBC: // the rules of whatever database is behind it are not known
    case DatabaseKind::Unknown:
        break;
    }
    return SqlDialect::Generic;
}

ParsedSql parseSqlParams(const QString &text, SqlDialect dialect, PlaceholderStyle style) {
    return Parser(text, dialect, style).run();
}

ParsedSql parseSqlParams(const QString &text, SqlDialect dialect) {
    return parseSqlParams(text, dialect,
                          dialect == SqlDialect::PostgreSQL ? PlaceholderStyle::DollarNumbered
                                                            : PlaceholderStyle::QuestionMarks);
}

ParsedSql parseSqlParams(const QString &text, PlaceholderStyle style) {
    return parseSqlParams(text, SqlDialect::Generic, style);
}

} // namespace velmoor::da
