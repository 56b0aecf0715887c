// The Options menu: the script and errors fonts, the number of SQL pages and the script editors'
// options. Changes apply to every SQL page at once and are stored at once.

#include "app_builder.h"

#include "kit/dialogs.h"
#include "kit/highlight_scheme.h"
#include "kit/settings_store.h"
#include "sql/page_names.h"
#include "settings_names.h"
#include "sql/sql_page.h"

#include <velmoor/dataaccess/data_source.h>
#include <velmoor/dataaccess/query.h>

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QTabWidget>
#include <QTextEdit>

namespace velmoor::workbench {

namespace {

constexpr int kMaxScriptCount = 255; // the count is stored in one byte

QFont withFace(QFont font, const QFont &chosen) {
    font.setFamily(chosen.family());
    if (chosen.pointSize() > 0)
        font.setPointSize(chosen.pointSize());
    return font;
}

} // namespace

void TAppBuilder::mnOptClick(QObject *sender) {
    namespace pn = pagenames;
    using names::s;
    if (sender == mnSQLFont) {
        auto *first = CurScript ? CurScript.data() : PageControl<QsciScintilla>(pn::kScript, 1);
        const std::optional<QFont> chosen =
            dialogs().chooseFont(this, first ? first->font() : FontDialog);
        if (!chosen)
            return;
        // Pages not built yet take the stored font when they are.
        for (int n = 1; n <= ScriptCount; ++n)
            if (SqlPage *page = Page(n); page && page->built())
                page->SQLScript->setFont(withFace(page->SQLScript->font(), *chosen));
        // The editors draw their text in the highlighting scheme's fonts.
        SMP->setFont(withFace(SMP->font(), *chosen));
        Settings->WriteString(s(names::kSqlFontName), chosen->family());
        Settings->WriteInteger(s(names::kSqlFontSize), chosen->pointSize());
    } else if (sender == mnEFont) {
        auto *first = CurErrors ? CurErrors.data() : PageControl<QTextEdit>(pn::kErrors, 1);
        const std::optional<QFont> chosen =
            dialogs().chooseFont(this, first ? first->font() : FontDialog);
        if (!chosen)
            return;
        for (int n = 1; n <= ScriptCount; ++n) {
            SqlPage *page = Page(n);
            if (!page || !page->built())
                continue; // built later with the stored font, and no text yet
            QTextEdit *box = page->Errors;
            // The text comes back in the new font, all of it red.
            const QString text = box->toPlainText();
            box->clear();
            box->setFont(withFace(box->font(), *chosen));
            box->setCurrentFont(box->font());
            box->setTextColor(QColor(255, 0, 0));
            box->insertPlainText(text);
        }
        Settings->WriteString(s(names::kErrorsFontName), chosen->family());
        Settings->WriteInteger(s(names::kErrorsFontSize), chosen->pointSize());
    } else if (sender == mnSQLCnt) {
        const QString answer =
            dialogs().inputText(this, QStringLiteral("Enter quantity of SQL Scripts"), QString(),
                                QString::number(ScriptCount));
        bool isNumber = false;
        const qlonglong count = answer.trimmed().toLongLong(&isNumber);
        // More pages than the stored count can hold is refused like text.
        if (!isNumber || count > kMaxScriptCount) {
            dialogs().message(this, QStringLiteral("Value mast be positive integer above zero!"));
            return;
        }
        if (count <= 0 || count == ScriptCount)
            return;
        SetScriptCount(int(count));
    } else if (sender == mnHighlight) {
        // The scheme stores its settings itself on OK; the window has it
        // write them once more, as after any change of them.
        if (SMP->showOptionsDialog(this))
            SMP->SaveToRegistry();
    }
}

void TAppBuilder::SetScriptCount(int count) {
    for (int n = ScriptCount + 1; n <= count; ++n)
        CreateSQLPage(n);
    for (int n = ScriptCount; n > count; --n) {
        const int target = std::min(PC->currentIndex(), count);
        // Saved first, so that the page comes back if the count goes up again.
        SaveSQLPage(n);
        RemoveLastSQLPage();
        PC->setCurrentIndex(target);
    }
    ScriptCount = static_cast<std::uint8_t>(count);
    Settings->WriteInteger(names::s(names::kScriptCount), count);
    PCChange();
}

} // namespace velmoor::workbench
