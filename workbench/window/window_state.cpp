// The window's life: building it from the settings store, and writing its
// state back when it closes.

#include "app_builder.h"

#include "kit/dialogs.h"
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
    // A settings file that cannot be read (a FIFO, a device, a huge file)
    // leaves every value at its default; the user hears why, once.
    if (!Settings->readError().isEmpty())
        dialogs().message(this, QStringLiteral("%1. The window starts with its default settings.")
                                    .arg(Settings->readError()));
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

    // An alias file that cannot be read is reported and leaves the list
    // empty; the window opens all the same.
    Guarded([this] { FillAliases(); });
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
    // Both groups live in one file, so a file that cannot be written fails
    // both: the user gets one message for it.
    const bool kitSaved = SMP->SaveToRegistry();
    const bool saved = Settings->commit() && kitSaved;
    Settings.reset();
    if (!saved)
        dialogs().message(
            this,
            QStringLiteral("The settings could not be saved to %1").arg(SettingsStore::filePath()));
}

} // namespace velmoor::workbench
