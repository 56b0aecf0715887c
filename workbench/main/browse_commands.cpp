// Commands of the table browser (opening, refreshing and emptying tables,
// filter, find, memo display, export). The shell wires them to their
// controls; their work is added with the table browser.

#include "app_builder.h"

namespace velmoor::workbench {

void TAppBuilder::TableBoxChange() {}
void TAppBuilder::OpenTable() {}
void TAppBuilder::RefreshData() {}
void TAppBuilder::OpenLocTable() {}
void TAppBuilder::EmptyTableBtnClick() {}
void TAppBuilder::DSDataChange() {}
void TAppBuilder::FilterEditKeyPress(QObject *, QChar) {}
void TAppBuilder::FindEditKeyPress(QObject *, QChar) {}
void TAppBuilder::SetFilter() {}
void TAppBuilder::ChangeFindField() {}
void TAppBuilder::FindIT() {}
void TAppBuilder::ChooseMemoField() {}
void TAppBuilder::SetMemoDisplay(QObject *) {}
void TAppBuilder::MemoWordWarp() {}
void TAppBuilder::SaveDataBtnClick() {}

// The export polls the flag between records.
void TAppBuilder::StopBtnClick() {
    StopFlag = true;
}

} // namespace velmoor::workbench
