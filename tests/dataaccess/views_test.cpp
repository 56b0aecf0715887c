#include "both_databases.h"

#include "velmoor/dataaccess/data_set_model.h"
#include "velmoor/dataaccess/data_source.h"
#include "velmoor/dataaccess/db_memo.h"
#include "velmoor/dataaccess/query.h"
#include "velmoor/dataaccess/table.h"

#include <QTableView>

namespace velmoor::da::test {
namespace {

class Views : public BothDatabasesWithBooks {
protected:
    void prepare() override {
        books.setDatabaseName(QStringLiteral("db"));
        books.setTableName(QStringLiteral("books"));
        source.setDataSet(&books);
    }
    Table books;
    DataSource source;
};

TEST_P(Views, GridModelFollowsTheDataSetAndTheCursorBothWays) {
    DataSetModel model(&source);
    QTableView view;
    model.bindView(&view);
    EXPECT_EQ(model.rowCount(), 0);
    books.open();
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.columnCount(), 5);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("title"));
    EXPECT_EQ(model.data(model.index(3, 1)).toString(), QStringLiteral("Smyth"));
    EXPECT_EQ(model.data(model.index(1, 4)).toString(), QString());
    EXPECT_TRUE(model.flags(model.index(0, 1)).testFlag(Qt::ItemIsEditable));

    view.setCurrentIndex(model.index(2, 1));
    EXPECT_EQ(books.recNo(), 3);
    books.moveTo(4);
    EXPECT_EQ(view.currentIndex().row(), 4);

    books.setFilter(QStringLiteral("year > 2005"));
    books.setFiltered(true);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("Smyth"));

    db_->exec(QStringLiteral("UPDATE books SET notes = '%1' WHERE title = 'Smyth'")
                  .arg(QString(5000, u'm')));
    books.refresh();
    const QString shown = model.data(model.index(0, 4)).toString();
    EXPECT_LT(shown.size(), 5000);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("mmm")));
    EXPECT_EQ(model.data(model.index(0, 4), Qt::EditRole).toString().size(), 5000);

    ASSERT_TRUE(model.setData(model.index(0, 1), QStringLiteral("Renamed")));
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("Renamed"));
    // A refused post is reported, not thrown through the view.
    QStringList refused;
    QObject::connect(&model, &DataSetModel::postFailed, [&](const QString &m) { refused << m; });
    db_->exec(QStringLiteral("CREATE UNIQUE INDEX one_title ON books (title)"));
    EXPECT_FALSE(model.setData(model.index(0, 1), QStringLiteral("Zed")));
    ASSERT_EQ(refused.size(), 1);
    EXPECT_FALSE(refused.first().isEmpty());

    books.close();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_P(Views, MemoShowsAndPostsOneFieldOfTheCurrentRecord) {
    books.open();
    DbMemo memo;
    memo.setDataSource(&source);
    memo.setDataField(QStringLiteral("notes"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("line one\nline two"));
    EXPECT_FALSE(memo.isReadOnly());
    books.next();
    EXPECT_EQ(memo.toPlainText(), QString());
    memo.selectAll(); // as the user types over the text
    memo.insertPlainText(QStringLiteral("written in the memo"));
    memo.post();
    books.refresh();
    books.moveTo(1);
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("written in the memo"));

    // Detached, it shows nothing and reads nothing.
    memo.setDataSource(nullptr);
    EXPECT_EQ(memo.toPlainText(), QString());

    Query q;
    q.setDatabaseName(QStringLiteral("db"));
    q.setSqlText(QStringLiteral("SELECT notes FROM books"));
    q.open();
    source.setDataSet(&q);
    memo.setDataSource(&source);
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("line one\nline two"));
    EXPECT_TRUE(memo.isReadOnly());
}

VELMOOR_BOTH_DATABASES(Views);

} // namespace
} // namespace velmoor::da::test
