// Commands of the script pages (execution, editing aids, script files,
// options, the statement generator). The shell wires them to their controls;
// their work is added with the script tools.

#include "app_builder.h"

namespace velmoor::workbench {

void TAppBuilder::ExecuteSQL() {}
void TAppBuilder::ScriptKeyUp(QObject *) {}
void TAppBuilder::ScriptMouseUp(QObject *) {}
void TAppBuilder::ScriptPopupMenuPopup() {}
void TAppBuilder::PopUpClick(QObject *) {}
void TAppBuilder::OpenBtnClick() {}
void TAppBuilder::SaveBtnClick() {}
void TAppBuilder::mnOptClick(QObject *) {}
void TAppBuilder::SQLStatements() {}

} // namespace velmoor::workbench
