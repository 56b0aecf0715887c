// Loading and saving the active page's script. After either, the other
// dialog starts in the folder just used.

#include "window/app_builder.h"

#include "kit/dialogs.h"
#include "kit/script_file.h"
#include "kit/string_grid.h"
#include "scripts/folder_rule.h"

#include <Qsci/qsciscintilla.h>

namespace velmoor::workbench {

namespace {

constexpr int kSqlFilter = 2; // "SQL files (*.sql)"

} // namespace

void TAppBuilder::OpenBtnClick() {
    if (!CurScript)
        return;
    OpenDialog.filterIndex = kSqlFilter;
    const std::optional<QString> file = dialogs().openFile(this, OpenDialog);
    if (!file)
        return;
    // Read first: a file that cannot be read leaves text and folders alone.
    const QString text = readScriptFile(*file);
    CurScript->setText(text); // the grid follows through the change signal
    LastDir = FolderOf(*file);
    SaveDialog.initialDir = LastDir;
}

void TAppBuilder::SaveBtnClick() {
    if (!CurScript)
        return;
    // The page's values are settled before a dialog takes the focus away.
    if (CurParamGrid)
        CurParamGrid->commitEdit();
    SaveDialog.filterIndex = kSqlFilter;
    const std::optional<QString> file = dialogs().saveFile(this, SaveDialog);
    if (!file)
        return;
    writeScriptFile(*file, CurScript->text());
    LastDir = FolderOf(*file);
    OpenDialog.initialDir = LastDir;
}

} // namespace velmoor::workbench
