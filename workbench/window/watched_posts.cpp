#include "watched_posts.h"

#include "app_builder.h"

#include <velmoor/dataaccess/error.h>
#include <velmoor/dataaccess/long_call.h>

#include <QAbstractItemDelegate>
#include <QMetaProperty>
#include <QPointer>
#include <QTableView>

namespace velmoor::workbench {

da::PostRunner watchedPost(QWidget *view) {
    QPointer<QWidget> watched(view);
    return [watched](const std::function<void()> &post) {
        // The window is found when the post runs: a view is made before it
        // is placed in the window.
        auto *window = watched ? qobject_cast<TAppBuilder *>(watched->window()) : nullptr;
        if (!window) {
            post();
            return;
        }
        window->RunLong([&] {
            try {
                post();
            } catch (const da::Error &) {
                // The database's words for a cancel ("canceling statement",
                // "interrupted") do not say what became of the edit.
                if (!da::LongCall::current()->cancelled())
                    throw;
                throw da::Error(QStringLiteral("Stopped: the change was not saved"));
            }
        });
    };
}

void reopenFailedEdit(QTableView *grid) {
    const QModelIndex index = grid->currentIndex();
    QWidget *editor = index.isValid() ? grid->indexWidget(index) : nullptr;
    QAbstractItemDelegate *delegate = index.isValid() ? grid->itemDelegateForIndex(index) : nullptr;
    if (!editor || !delegate)
        return;
    // The editor's value, as the delegate would have posted it.
    const QMetaProperty property = editor->metaObject()->userProperty();
    const QVariant typed = property.read(editor);
    const QPersistentModelIndex cell(index);
    // Connected after the view's own handler: the old editor is gone when
    // this runs.
    QObject::connect(
        delegate, &QAbstractItemDelegate::closeEditor, grid,
        [grid, cell, typed] {
            if (!cell.isValid())
                return;
            grid->setCurrentIndex(cell);
            grid->edit(cell);
            if (QWidget *again = grid->indexWidget(cell))
                again->metaObject()->userProperty().write(again, typed);
        },
        Qt::SingleShotConnection);
}

} // namespace velmoor::workbench
