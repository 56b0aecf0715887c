// An SQL page's state as the settings hold it, read the way the page reads
// it when it is built, and written back for a page that never was.
#pragma once

#include <QStringList>

namespace velmoor::workbench {

class SettingsStore;

// The parameter rows page N's grid gets from the stored count (the heading
// row not counted): none when the count is below 1. A damaged count must
// not build millions of rows, so the rows are bounded, but never below the
// rows the stored names or values fill: every value the user typed comes
// back.
int storedParamRows(const SettingsStore &settings, int N);

// One grid column of rows cells from its stored multi-line text: the lines
// fill the rows from row 0 down, an empty line is one blank, rows past the
// last line stay empty, lines past the last row are dropped.
QStringList storedParamColumn(const QString &stored, int rows);

// Page N was never built: the values it has stay as they are (they are what
// it would write back), and each one the settings lack gets what a page
// built from these settings would save (the heading texts, "!", the default
// booleans), so that the settings hold every page up to the count.
void saveUnbuiltPage(SettingsStore &settings, int N);

} // namespace velmoor::workbench
