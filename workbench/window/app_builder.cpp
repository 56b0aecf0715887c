#include "app_builder.h"

#include "kit/dialogs.h"
#include "kit/settings_store.h"
#include "kit/virtual_key.h"
#include "sql/sql_page.h"

#include <velmoor/dataaccess/error.h>

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QTabWidget>

namespace velmoor::workbench {

QString productTitle() {
    return QLatin1String(kProductName) + QLatin1String(kVersion);
}

TAppBuilder::TAppBuilder(QWidget *parent) : QDialog(parent) {
    FormCreate();
}

TAppBuilder::~TAppBuilder() {
    // The pages go first: every control removed from the window afterwards
    // (the tool bar's) walks the window's focus chain, which the pages make
    // thousands of entries long.
    PC->blockSignals(true);
    delete PC;
    // The pages' tabs went with PC; their queries and records go now, while
    // the data source they may be shown through is still there.
    for (SqlPage *page : pages_)
        delete page;
    pages_.clear();
}

bool TAppBuilder::Connected() const {
    return DB && DB->connected();
}

QString TAppBuilder::DatabaseName() const {
    return DB ? DB->databaseName() : QStringLiteral("mybase");
}

void TAppBuilder::FormShow() {
    raise();
    activateWindow();
}

void TAppBuilder::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TAppBuilder::closeEvent(QCloseEvent *event) {
    if (CloseAfterExport()) {
        event->ignore();
        return;
    }
    if (!closed_) {
        closed_ = true;
        Guarded([this] { FormClose(); });
    }
    QDialog::closeEvent(event);
}

void TAppBuilder::done(int result) {
    if (CloseAfterExport())
        return;
    if (!closed_) {
        closed_ = true;
        Guarded([this] { FormClose(); });
    }
    QDialog::done(result);
}

bool TAppBuilder::CloseAfterExport() {
    // The export runs inside its command's own loop of events: closed
    // there, the window would vanish while the export went on unseen to the
    // end. It stops as Stop stops it, and the export closes the window once
    // it has ended.
    if (!exportRunning_)
        return false;
    closeAfterExport_ = true;
    StopBtnClick();
    return true;
}

namespace {

// Alt with a letter or a digit of the main keyboard is a command key of the
// window: no control may take it as typed text.
bool isCommandKey(const QKeyEvent &event) {
    const int key = virtualKey(event);
    const bool digit =
        key >= Qt::Key_0 && key <= Qt::Key_9 && !(event.modifiers() & Qt::KeypadModifier);
    const bool letterOrDigit = (key >= Qt::Key_A && key <= Qt::Key_Z) || digit;
    return letterOrDigit && (event.modifiers() & Qt::AltModifier) &&
           !(event.modifiers() & Qt::ControlModifier);
}

constexpr const char *kSeesKeys = "vendrilSeesKeys";

// Whether focus, or a control that contains it, passes its keys to the
// window's key handler itself.
bool seesKeysItself(const QWidget *focus, const QWidget *window) {
    for (const QWidget *w = focus; w && w != window; w = w->parentWidget())
        if (w->property(kSeesKeys).toBool())
            return true;
    return false;
}

} // namespace

void TAppBuilder::keyPressEvent(QKeyEvent *event) {
    // A key that a control left unhandled comes up to the window as well;
    // the control's handler has already seen it.
    if (!seesKeysItself(focusWidget(), this))
        Guarded([&] { EvntKeyDown(this, virtualKey(*event), event->modifiers()); });
    // The window is not a dialog box to the user: Escape and Enter do not
    // close it.
    event->accept();
}

void TAppBuilder::AttachKeys(QWidget *control) {
    control->installEventFilter(this);
    // The filter hands the control's keys to EvntKeyDown; a key the control
    // then leaves unhandled travels up to the window, which must not run it
    // a second time.
    control->setProperty(kSeesKeys, true);
}

bool TAppBuilder::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        Guarded([&] { EvntKeyDown(watched, virtualKey(*key), key->modifiers()); });
        return isCommandKey(*key);
    }
    case QEvent::ShortcutOverride:
        // Claim the command keys before any shortcut or the editor does.
        if (isCommandKey(*static_cast<QKeyEvent *>(event))) {
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyRelease:
        if (qobject_cast<QsciScintilla *>(watched))
            Guarded([&] { ScriptKeyUp(watched); });
        break;
    case QEvent::MouseButtonPress:
        // The editor's viewport sees the mouse; the handler wants the editor.
        if (auto *editor = qobject_cast<QsciScintilla *>(watched->parent()))
            Guarded([&] { ScriptMouseUp(editor); });
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

QString errorText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const da::Error &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

void TAppBuilder::ShowError(std::exception_ptr error) {
    dialogs().message(this, errorText(error));
}

} // namespace velmoor::workbench
