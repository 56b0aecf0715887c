#pragma once

#include "velmoor/dataaccess/database_kind.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velmoor::da {

// How the statement handed to the driver numbers its parameters.
enum class PlaceholderStyle {
    QuestionMarks,  // one ? per occurrence (SQLite through Qt)
    DollarNumbered, // $1, $2, one number per name (PostgreSQL)
};

// Whose lexical rules decide where a literal, an identifier or a comment
// ends, and so which colons start parameters.
enum class SqlDialect {
    // Before the database is known: '...' and "..." literals, -- and
    // non-nesting /* */ comments, `::` casts and $tag$ bodies.
    Generic,
    // '...' literals; "...", `...` and [...] identifiers; -- and non-nesting
    // /* */ comments.
    SQLite,
    // '...' and E'...' (backslash escapes) literals, "..." identifiers, -- and
    // nesting /* */ comments, $tag$ bodies, `::` casts and the colon of an
    // array slice (arr[1:2], arr[:n], arr[n:]).
    PostgreSQL,
};

SqlDialect sqlDialectOf(DatabaseKind kind);

struct ParsedSql {
    // Distinct parameter names (ignoring letter case), in order of first
    // appearance, as first written.
    QStringList names;
    // The text with every `:name` replaced by a placeholder, written so that
    // Qt's own scan for `:name` and `?` when it binds values finds nothing
    // else: comments lose their colons, question marks and quote characters,
    // and (PostgreSQL) $tag$ bodies and E'...' literals are written with
    // doubled quotes only, a slice colon is followed by a blank and an
    // operator holding `?` stands between two comments Qt takes for a literal.
    // The database reads the same statement as the text.
    QString statement;
    // For each placeholder of the statement in order, the index in names
    // of the value it takes.
    QList<int> occurrences;

    // The values to bind, in placeholder order, from the values by name.
    template <typename ValueOf> auto bindings(PlaceholderStyle style, ValueOf valueOf) const {
        QList<decltype(valueOf(0))> out;
        if (style == PlaceholderStyle::DollarNumbered)
            for (int i = 0; i < names.size(); ++i)
                out << valueOf(i);
        else
            for (int i : occurrences)
                out << valueOf(i);
        return out;
    }
};

// Finds `:name` markers (a letter, digit or underscore run after a colon)
// outside the literals, identifiers and comments of the dialect. A pure
// function of its arguments, so an editor can call it as the user types.
ParsedSql parseSqlParams(const QString &text, SqlDialect dialect, PlaceholderStyle style);
// With the placeholders of the dialect's driver: $n for PostgreSQL, ? else.
ParsedSql parseSqlParams(const QString &text, SqlDialect dialect);
// The generic rules, for callers that know no database.
ParsedSql parseSqlParams(const QString &text,
                         PlaceholderStyle style = PlaceholderStyle::QuestionMarks);

} // namespace velmoor::da
