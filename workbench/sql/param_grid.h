// The parameter grid of an SQL page: its heading row, and its two widths,
// collapsed to one pixel at the editor's right edge while there are no
// parameters, and open (206 pixels) with them.
#pragma once

class QString;

namespace velmoor::workbench {

class StringGrid;

// Two columns, the first fixed, cells editable, the heading widths.
void setUpParamGrid(StringGrid *grid);
void writeParamHeading(StringGrid *grid);
void collapseParamGrid(StringGrid *grid);
void openParamGrid(StringGrid *grid);
// Rebuilds the grid from the markers of the editor's text: one row per
// marker in order under the heading, each with the value typed for the
// first row of its name (letter case ignored), if it had one; collapsed
// when there is no marker.
void rebuildParamGrid(StringGrid *grid, const QString &editorText);
// The heading row's texts.
extern const char *const kParameterHeading;
extern const char *const kValueHeading;

} // namespace velmoor::workbench
