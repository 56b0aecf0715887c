// The grids and memos of the window report an edit that the database refuses,
// and a grid a read that fails, in a message box, instead of letting the
// error escape the event loop.
#include "table/data_views.h"
#include "workbench_fixture.h"

#include <velmoor/dataaccess/data_set_model.h>
#include <velmoor/dataaccess/data_source.h>
#include <velmoor/dataaccess/session.h>
#include <velmoor/dataaccess/table.h>

#include <QTableView>

#include <memory>

namespace velmoor::workbench::test {
namespace {

using DataViewsTest = WorkbenchTest;

TEST_F(DataViewsTest, RefusedGridEditIsShownAsAMessage) {
    useSqliteAlias(QStringLiteral("L"));
    da::Session::defaultSession().openDatabase(QStringLiteral("L"));
    da::Table books;
    books.setDatabaseName(QStringLiteral("L"));
    books.setTableName(QStringLiteral("books"));
    da::DataSource source;
    source.setDataSet(&books);
    books.open();
    std::unique_ptr<QTableView> grid(makeDataGrid(&source, nullptr));
    ASSERT_TRUE(grid->model());

    // The key column of an SQLite rowid table takes only integers.
    const QModelIndex id = grid->model()->index(0, 0);
    EXPECT_FALSE(grid->model()->setData(id, QStringLiteral("not a number")));
    ASSERT_EQ(answers_->messages.size(), 1);
    EXPECT_FALSE(answers_->messages.front().isEmpty());
    books.close();
}

TEST_F(DataViewsTest, FailedGridReadIsShownAsAMessage) {
    da::DataSource source;
    std::unique_ptr<QTableView> grid(makeDataGrid(&source, nullptr));
    auto *model = qobject_cast<da::DataSetModel *>(grid->model());
    ASSERT_TRUE(model);
    emit model->readFailed(QStringLiteral("server closed the connection"));
    EXPECT_EQ(answers_->messages, QStringList{QStringLiteral("server closed the connection")});
}

} // namespace
} // namespace velmoor::workbench::test
