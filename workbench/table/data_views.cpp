#include "data_views.h"

#include "grid_colours.h"
#include "kit/dialogs.h"
#include "window/watched_posts.h"

#include <velmoor/dataaccess/data_set.h>
#include <velmoor/dataaccess/data_set_model.h>
#include <velmoor/dataaccess/data_source.h>
#include <velmoor/dataaccess/db_memo.h>

#include <QHeaderView>
#include <QTableView>

namespace velmoor::workbench {

QTableView *makeDataGrid(da::DataSource *source, QWidget *parent) {
    auto *grid = new QTableView(parent);
    if (source)
        bindDataGrid(grid, source);
    QFont title = grid->horizontalHeader()->font();
    title.setBold(true);
    grid->horizontalHeader()->setFont(title);
    grid->verticalHeader()->setDefaultSectionSize(18);
    // No tab stop: the grid takes the focus only from a click.
    grid->setFocusPolicy(Qt::ClickFocus);
    colourByFieldType(grid);
    return grid;
}

void bindDataGrid(QTableView *grid, da::DataSource *source) {
    if (grid->model())
        return;
    auto *model = new da::DataSetModel(source, grid);
    model->bindView(grid);
    model->setPostRunner(watchedPost(grid));
    // An edit the database refuses, or a read that fails while the grid
    // draws, comes back here, outside any command.
    const auto report = [grid](const QString &message) {
        dialogs().message(grid->window(), message);
    };
    QObject::connect(model, &da::DataSetModel::postFailed, grid, [grid, report](const QString &m) {
        report(m);
        reopenFailedEdit(grid);
    });
    QObject::connect(model, &da::DataSetModel::readFailed, grid, report);
}

da::DbMemo *makeDataMemo(da::DataSource *source, bool wordWrap, QWidget *parent) {
    auto *memo = new da::DbMemo(parent);
    memo->setDataSource(source);
    // A failed post leaves the memo's text as the user typed it.
    memo->setPostRunner(watchedPost(memo));
    QObject::connect(memo, &da::DbMemo::postFailed, memo, [memo](const QString &message) {
        dialogs().message(memo->window(), message);
    });
    memo->setLineWrapMode(wordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    // A new memo view has no scroll bars; its Word warp box decides them
    // from the first click on.
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Collapsed until the user asks to see a memo field.
    memo->setMinimumWidth(0);
    memo->setMaximumWidth(1);
    return memo;
}

} // namespace velmoor::workbench
