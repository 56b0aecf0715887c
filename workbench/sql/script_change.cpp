// The parameter grid follows the script: after every change of the active
// editor's text (typed, pasted, loaded, generated) it is rebuilt from the
// text's markers.

#include "window/app_builder.h"

#include "kit/string_grid.h"
#include "param_grid.h"

#include <Qsci/qsciscintilla.h>

namespace velmoor::workbench {

void TAppBuilder::ScriptChange() {
    if (!CurScript || !CurParamGrid)
        return;
    // A value still being typed is carried over like the others.
    CurParamGrid->commitEdit();
    rebuildParamGrid(CurParamGrid, CurScript->text());
}

} // namespace velmoor::workbench
