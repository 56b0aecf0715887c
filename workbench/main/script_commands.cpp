// The Options menu; its work is added with the options.

#include "app_builder.h"

namespace velmoor::workbench {

void TAppBuilder::mnOptClick(QObject *) {}

} // namespace velmoor::workbench
