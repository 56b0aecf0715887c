// The Options menu and the statement generator; their work is added with
// the generator.

#include "app_builder.h"

namespace velmoor::workbench {

void TAppBuilder::mnOptClick(QObject *) {}
void TAppBuilder::SQLStatements() {}

} // namespace velmoor::workbench
