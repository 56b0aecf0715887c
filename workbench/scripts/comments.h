// Comments removed from a script before it goes to the database.
#pragma once

#include <QString>

namespace velmoor::workbench {

// The text without its comments, in the workbench's own simple way, which
// knows nothing of quotes: each line (ended by CR LF, a lone CR or a lone LF)
// is cut before its first "--", the lines are joined again each followed by
// CR LF, then every block comment "/*" ... "*/" (the first "*/" at least two
// characters after the "/") becomes one blank, and an unterminated "/*" drops
// the rest of the text. So a "--" inside a literal cuts the line, and a "--"
// on the line of a "*/" removes that "*/" too. One pass over the text.
QString StripComments(const QString &text);

// Removes the first block comment of text: replaces it by one blank and
// answers false (another may follow), or, when there is none, answers true
// (after cutting the text before an unterminated "/*").
bool StripBlockComment(QString &text);

} // namespace velmoor::workbench
