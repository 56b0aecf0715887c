#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace velmoor::da {

// How the statement handed to the driver numbers its parameters.
enum class PlaceholderStyle {
    QuestionMarks,  // one ? per occurrence (SQLite through Qt)
    DollarNumbered, // $1, $2, one number per name (PostgreSQL)
};

struct ParsedSql {
    // Distinct parameter names (ignoring letter case), in order of first
    // appearance, as first written.
    QStringList names;
    // The text with every `:name` replaced by a placeholder, and colons
    // inside comments blanked, so that Qt's own placeholder scan finds
    // nothing there.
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

// Finds `:name` markers (a letter, digit or underscore run after a colon),
// skipping '...' and "..." literals, -- and /* */ comments, PostgreSQL's
// `::` casts and $tag$ quoted bodies.
ParsedSql parseSqlParams(const QString &text,
                         PlaceholderStyle style = PlaceholderStyle::QuestionMarks);

} // namespace velmoor::da
