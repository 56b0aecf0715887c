// The script text rules written out step by step, the slow obvious way: every
// literal and every comment rebuilds the whole string, and every marker walks
// the old grid from the top. The tests hold the fast one-pass functions
// against these, and the benchmarks measure both on the same texts.
#pragma once

#include <QString>
#include <QStringList>

namespace velmoor::workbench::transcribed {

// The editor's lines: CR LF, a lone CR and a lone LF each end a line, and
// the text after the last break is one more line (empty after a final
// break, and the only line of an empty text).
QStringList EditorLines(const QString &text);
// Each editor line followed by one blank.
QString ScanText(const QString &editorText);
// While a quote of the kind is left: the first one and the next one after it
// become one blank together; stops at an unmatched one. Singles, then doubles.
QString BlankQuotedLiterals(QString text);
// One character at a time from position: a colon not followed by LF, CR,
// blank or comma, then the first delimiter after it; a colon without one
// yields nothing and the walk goes on.
QString NextParamName(const QString &text, qsizetype &position);
// The names NextParamName gives on the blanked scan text, up to the first "".
QStringList ParamMarkers(const QString &editorText);

// The grid as two columns (row 0 the heading) and whether it is collapsed.
struct Grid {
    QStringList names;
    QStringList values;
    bool collapsed = false;
};
// The whole rebuild of the grid from the editor's text: the heading kept, one
// row per marker, each value looked up by the first row of the old grid whose
// name matches ignoring case, taken unless that row is the heading.
Grid RebuildGrid(const Grid &old, const QString &editorText);

// The lines for comment stripping: CR LF, a lone CR and a lone LF each end a
// line; a break at the very end starts no further line; an empty text has
// none.
QStringList CommentLines(const QString &text);
// Replaces the first block comment by a blank (false), or cuts an
// unterminated one (true), or finds none (true).
bool StripBlockComment(QString &text);
// Lines cut before "--", joined each with CR LF, then StripBlockComment
// until it answers true.
QString StripComments(const QString &text);

} // namespace velmoor::workbench::transcribed
