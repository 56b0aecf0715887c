// "Save data to file": the shown data set written to a TAB-separated text
// file, one line per record, with progress in the status bar and Stop.

#include "window/app_builder.h"

#include "export_file.h"
#include "export_progress.h"
#include "kit/dialogs.h"
#include "kit/status_panels.h"
#include "scripts/folder_rule.h"

#include <velmoor/dataaccess/data_set.h>
#include <velmoor/dataaccess/data_source.h>
#include <velmoor/dataaccess/error.h>
#include <velmoor/dataaccess/field_type.h>

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QProgressBar>
#include <QTabWidget>
#include <QToolButton>

#include <utility>
#include <vector>

namespace velmoor::workbench {

namespace {

constexpr int kSavingPanel = 4;
constexpr int kProgressPanel = 5;
// Index of "Data files (*.dat)" in the save dialog's filter list.
constexpr int kDataFilter = 4;
// Binary fields go out as their raw bytes; the text conversion of every
// other field is the layer's, as UTF-8.
bool isBinary(da::FieldType type) {
    switch (type) {
    case da::ftBlob:
    case da::ftGraphic:
    case da::ftBytes:
    case da::ftVarBytes:
    case da::ftTypedBinary:
    case da::ftParadoxOle:
    case da::ftDBaseOle:
        return true;
    default:
        return false;
    }
}

// The commands that would change, move or close the exported data set are
// disabled while the export runs and come back as they were. The tool bar's
// Stop and the window's painting stay.
class ExportFreeze {
public:
    ExportFreeze(std::initializer_list<QWidget *> widgets,
                 std::initializer_list<QAction *> actions) {
        for (QWidget *w : widgets)
            if (w) {
                widgets_.emplace_back(w, w->isEnabled());
                w->setEnabled(false);
            }
        for (QAction *a : actions)
            if (a) {
                actions_.emplace_back(a, a->isEnabled());
                a->setEnabled(false);
            }
    }
    ~ExportFreeze() {
        for (auto &[w, on] : widgets_)
            if (w)
                w->setEnabled(on);
        for (auto &[a, on] : actions_)
            if (a)
                a->setEnabled(on);
    }
    ExportFreeze(const ExportFreeze &) = delete;
    ExportFreeze &operator=(const ExportFreeze &) = delete;

private:
    std::vector<std::pair<QPointer<QWidget>, bool>> widgets_;
    std::vector<std::pair<QPointer<QAction>, bool>> actions_;
};

// The data set, still there and open; a data set closed or destroyed under
// the export ends it as a failure.
da::DataSet &stillOpen(const QPointer<da::DataSet> &ds) {
    if (!ds || !ds->active())
        throw da::Error(QStringLiteral("The data set was closed during the export"));
    return *ds;
}

} // namespace

void TAppBuilder::SaveDataBtnClick() {
    // One export at a time; and only an open data set can be written.
    if (ExportRunning())
        return;
    QPointer<da::DataSet> ds = DS->dataSet();
    if (!ds || !ds->active())
        return;

    SaveDialog.filterIndex = kDataFilter;
    SaveDialog.initialDir = LastDir;
    const std::optional<QString> path = dialogs().saveFile(this, SaveDialog);
    if (!path)
        return;
    // A file that cannot be created raises here; nothing has changed yet.
    ExportFile out(*path);

    QString closeError;
    {
        // Cleared however the block is left.
        struct Running {
            bool &flag;
            explicit Running(bool &f) : flag(f) { flag = true; }
            ~Running() { flag = false; }
        } running(exportRunning_);
        exportPage_ = PC->currentIndex();
        ExportFreeze freeze({PC, DBBox, ConnectBtn, RefreshBtn, SaveDataBtn},
                            {mnConnect, mnRefresh, mnSaveData2File, mnExecute,
                             mnTable->menuAction(), mnSQLCnt, SQLScripts});
        bool controlsOff = false;
        try {
            da::DataSet &set = stillOpen(ds);
            // The file holds one reading of the result: a reading the grid
            // had let go of is started anew rather than joined to a second.
            RunLong([&] { stillOpen(ds).prepareWalk(); });
            set.first();
            StopFlag = false;
            // The progress needs the count. Waiting for it is a long call
            // that Stop ends as it ends the walk: the file keeps what it has.
            int records = -1;
            try {
                RunLong([&] { records = stillOpen(ds).recordCount(); });
            } catch (const std::exception &) {
                if (!StopFlag)
                    throw;
            }
            if (!StopFlag) {
                // One step for the header, one per record.
                ExportProgress progress(PB, SB, records + 1, SB->panelWidth(kProgressPanel));
                SB->setPanelText(kSavingPanel, QStringLiteral("Saving: "));
                StopBtn->setEnabled(true);

                const int fields = set.fieldCount();
                std::vector<bool> binary(static_cast<std::size_t>(fields), false);
                for (int i = 0; i < fields; ++i) {
                    if (i > 0)
                        out.append('\t');
                    out.append(set.field(i).name().toUtf8());
                    binary[size_t(i)] = isBinary(set.field(i).dataType());
                }
                out.endLine();
                progress.step();

                // The grid does not follow the cursor while it walks.
                set.disableControls();
                controlsOff = true;
                std::vector<QByteArrayView> values;
                std::vector<QByteArray> scratch;
                // The event loop runs inside progress.step(): the data set is
                // looked up again after every record.
                while (!stillOpen(ds).eof()) {
                    if (StopFlag)
                        break; // at a record boundary; the cursor on the next one
                    ds->fieldsUtf8(values, scratch);
                    // Opened again with other fields meanwhile: not the same rows.
                    if (values.size() != size_t(fields))
                        throw da::Error(QStringLiteral("The data set changed during the export"));
                    for (int i = 0; i < fields; ++i) {
                        if (i > 0)
                            out.append('\t');
                        if (binary[size_t(i)]) {
                            const QVariant v = ds->fieldValue(i);
                            if (v.typeId() == QMetaType::QByteArray) {
                                out.append(v.toByteArray());
                                continue;
                            }
                        }
                        // NULL gives the empty text; TAB, CR and LF go unchanged.
                        out.append(values[size_t(i)]);
                    }
                    out.endLine();
                    ds->next();
                    progress.step();
                }
            }
            out.finish();
        } catch (const std::exception &) {
            // The lines already written stay; the cause is not shown.
            try {
                out.finish();
            } catch (const std::exception &) {
                // The file cannot take more; what it holds stays.
            }
            dialogs().message(this, QStringLiteral("Ошибка экспорта в файл !!!"));
        }
        StopBtn->setEnabled(false);
        closeError = out.close();
        LastDir = FolderOf(*path);
        OpenDialog.initialDir = LastDir;
        if (controlsOff && ds)
            ds->enableControls();
        PB->setValue(0);
        SB->update();
        SB->setPanelText(kSavingPanel, QString());
    }
    // The clean-up ran; a file that could not be closed is still reported.
    if (!closeError.isEmpty())
        dialogs().message(this, closeError);
    if (std::exchange(closeAfterExport_, false))
        close();
}

// The export polls the flag between records; a long call is cancelled.
void TAppBuilder::StopBtnClick() {
    StopFlag = true;
    if (longCall_)
        longCall_->cancel();
}

} // namespace velmoor::workbench
