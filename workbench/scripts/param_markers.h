// The `:name` markers of a script, as the parameter grid lists them. This is
// deliberately not the database's own reading of parameters (which skips
// comments, casts and dollar bodies): the grid shows every marker the user
// wrote, in order, duplicates included, so that a value can be typed for it.
#pragma once

#include <QString>
#include <QStringList>

namespace velmoor::workbench {

// The text the markers are found in: each line break of the editor's text
// (CR LF, a lone CR or a lone LF) becomes one blank, and a blank ends it, as
// if every line were followed by one.
QString ScanText(const QString &editorText);

// The scan text with its quoted literals replaced by one blank each: all
// single-quoted ones first, pairing quotes from the left, then the
// double-quoted ones of what is left. An unmatched quote stays.
QString BlankQuotedLiterals(const QString &scanText);

// The next marker name from position on, or "" when there is none; position
// is then left at the delimiter that ended the name. A marker is a colon
// followed by none of LF, CR, blank and comma; its name runs to the first of
// LF, CR, blank, double quote, percent sign, single quote and comma, so
// "x)" or "=" are names, and a colon directly followed by a quote or a
// percent sign gives "" (which ends the search). A colon with no delimiter
// after it gives nothing and position stays.
QString NextParamName(const QString &text, qsizetype &position);

// Every marker name of the editor's text in order, up to the first empty
// name: ScanText, BlankQuotedLiterals, then NextParamName until it gives "".
// One pass over the text.
QStringList ParamMarkers(const QString &editorText);

// The values the rebuilt grid shows for the names found: for each, the value
// of the first row of the old grid (row 0, the heading, left out) whose name
// matches regardless of letter case, else "". So a typed value stays while
// its name is in the text, and every row of a repeated name shows the value
// of its first row.
QStringList CarriedValues(const QStringList &oldNames, const QStringList &oldValues,
                          const QStringList &found);

} // namespace velmoor::workbench
