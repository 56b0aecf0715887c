// The outcome box under an SQL page's editor: collapsed while a result is
// shown, one line high for the green "no result" notice, and taller for an
// error report.
#pragma once

#include <QColor>
#include <QStringList>

class QTextEdit;

namespace velmoor::workbench {

inline constexpr int kOutcomeHidden = 0;
inline constexpr int kOutcomeNotice = 30;
inline constexpr int kOutcomeError = 70;

// The box's height: its share of the splitter it shares with the editor.
void setOutcomeHeight(QTextEdit *box, int height);
int outcomeHeight(const QTextEdit *box);

// Clears the box, sets its height, and adds the lines in colour, as plain
// text whatever they hold.
void showOutcome(QTextEdit *box, int height, const QColor &colour, const QStringList &lines);

} // namespace velmoor::workbench
