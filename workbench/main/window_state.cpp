// The window's life: building it from the settings store, and writing its
// state back when it closes.

#include "app_builder.h"

#include "kit/highlight_scheme.h"
#include "kit/settings_store.h"
#include "settings_names.h"

#include <velmoor/dataaccess/session.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

namespace velmoor::workbench {

void TAppBuilder::FormCreate() {
    using names::s;
    BuildWindow();
    setWindowTitle(productTitle());

    Settings = std::make_unique<SettingsStore>(s(names::kGroup));
    LastDir = Settings->ReadString(s(names::kPath), QStringLiteral("c:"));
    OpenDialog.initialDir = LastDir;
    SaveDialog.initialDir = LastDir;
    ScriptCount =
        static_cast<std::uint8_t>(Settings->ReadInteger(s(names::kScriptCount), 1) & 0xFF);
    // The shell needs SQL page 1 (the Table page's references point at it).
    if (ScriptCount == 0)
        ScriptCount = 1;
    SMP->LoadFromRegistry();

    BuildTablePage();
    for (int N = 1; N <= ScriptCount; ++N)
        CreateSQLPage(N);

    try {
        const int index = Settings->ReadInteger(s(names::kPageIndex), 0);
        if (index >= 0 && index < PC->count())
            PC->setCurrentIndex(index);
        PCChange();
    } catch (...) {
        // A page that cannot be shown leaves the Table page in front.
    }

    FillAliases();
    da::Session::defaultSession().setSqlHourGlass(false);
    SQLScripts->setEnabled(false); // it follows the connection
    PCChange();

    connect(PC, &QTabWidget::currentChanged, this, [this] { Guarded([this] { PCChange(); }); });
}

void TAppBuilder::FormClose() {
    using names::s;
    if (!Settings)
        return;
    Settings->WriteString(s(names::kDB), DBBox->currentText());
    Settings->WriteString(s(names::kPath), LastDir);
    Settings->WriteString(s(names::kTableFilter), TableFilterEdit->text());
    Settings->WriteString(s(names::kTableFindStr), TableFindEdit->text());
    Settings->WriteBool(s(names::kTableWordWarp), TableWordWarp->isChecked());
    Settings->WriteInteger(s(names::kPageIndex), PC->currentIndex());
    for (int N = 1; N <= ScriptCount; ++N)
        SaveSQLPage(N);
    SMP->SaveToRegistry();
    Settings.reset();
}

} // namespace velmoor::workbench
