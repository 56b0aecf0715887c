/*
 * Shows the about box with the product name and the version number, each label resized to its new
 * text, through dialogs().
 */
#include "app_builder.h"

#include "about/about_box.h"
#include "kit/dialogs.h"

#include <QLabel>

namespace velmoor::workbench {

void TAppBuilder::AboutBtnClick() {
    TAboutBox box(this);
    box.ProductName->setText(QLatin1String(kProductName));
    box.ProductName->adjustSize();
    box.lVersion->setText(QStringLiteral("Version ") + QLatin1String(kVersion));
    box.lVersion->adjustSize();
    dialogs().execDialog(box);
}

} // namespace velmoor::workbench
