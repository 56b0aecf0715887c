#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace velmoor::da {

// How the statement handed to the driver numbers its parameters.
enum class PlaceholderStyle {
    QuestionNumbered, // ?1, ?2 (SQLite)
    DollarNumbered,   // $1, $2 (PostgreSQL)
};

struct ParsedSql {
    // Distinct parameter names (ignoring letter case), in order of first
    // appearance, as first written.
    QStringList names;
    // The text with every `:name` replaced by the placeholder of its name's
    // number (1-based position in names).
    QString statement;
};

// Finds `:name` markers (a letter, digit or underscore run after a colon),
// skipping '...' and "..." literals, -- and /* */ comments, PostgreSQL's
// `::` casts and $tag$ quoted bodies.
ParsedSql parseSqlParams(const QString &text,
                         PlaceholderStyle style = PlaceholderStyle::QuestionNumbered);

} // namespace velmoor::da
