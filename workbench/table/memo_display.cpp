// The memo view beside a grid: which memo field it shows, whether it is open
// or collapsed, and whether it wraps its lines.

#include "window/app_builder.h"

#include <velmoor/dataaccess/data_source.h>
#include <velmoor/dataaccess/db_memo.h>

#include <QCheckBox>
#include <QComboBox>
#include <QSplitter>

#include <numeric>

namespace velmoor::workbench {

namespace {

constexpr int kOpenWidth = 200;
constexpr int kCollapsedWidth = 1;

// The memo sits in a splitter beside its grid, which owns the widths: the
// width is handed to the splitter, and the grid takes the rest.
void setMemoWidth(da::DbMemo *memo, int width) {
    auto *splitter = qobject_cast<QSplitter *>(memo->parentWidget());
    const int at = splitter ? splitter->indexOf(memo) : -1;
    if (at < 0) {
        memo->resize(width, memo->height());
        return;
    }
    QList<int> sizes = splitter->sizes();
    const int total = std::accumulate(sizes.begin(), sizes.end(), 0);
    const int other = at == 0 ? 1 : 0;
    if (other < sizes.size())
        sizes[other] = std::max(0, total - width);
    sizes[at] = width;
    splitter->setSizes(sizes);
}

} // namespace

da::DbMemo *TAppBuilder::MemoOf(QObject *sender) const {
    // OpenTable unchecks the Table page's box whichever page is current.
    return sender == TableDisplayMemo ? TableDBMemo : CurDBMemo.data();
}

void TAppBuilder::ChooseMemoField() {
    if (!CurDBMemo || !CurMemoCombo)
        return;
    CurDBMemo->setDataField(CurMemoCombo->currentText());
    CurDBMemo->setDataSource(DS);
}

void TAppBuilder::SetMemoDisplay(QObject *sender) {
    auto *box = qobject_cast<QCheckBox *>(sender);
    da::DbMemo *memo = MemoOf(sender);
    if (!box || !memo)
        return;
    if (box->isChecked()) {
        // Open: the splitter may resize it from here on.
        memo->setMaximumWidth(QWIDGETSIZE_MAX);
        setMemoWidth(memo, kOpenWidth);
        if (memo == CurDBMemo)
            ChooseMemoField();
    } else {
        // Collapsed with a maximum of 1, so the splitter cannot drag it open.
        setMemoWidth(memo, kCollapsedWidth);
        memo->setMaximumWidth(kCollapsedWidth);
        memo->setDataField(QString());
    }
}

void TAppBuilder::MemoWordWarp() {
    if (!CurDBMemo || !CurWordWarp)
        return;
    const bool wrap = CurWordWarp->isChecked();
    CurDBMemo->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    // Wrapped lines need no scroll bars; unwrapped ones get both.
    const Qt::ScrollBarPolicy bars = wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn;
    CurDBMemo->setHorizontalScrollBarPolicy(bars);
    CurDBMemo->setVerticalScrollBarPolicy(bars);
}

} // namespace velmoor::workbench
