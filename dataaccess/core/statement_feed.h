#pragma once

#include "column_types.h"
#include "row_feed.h"
#include "select_plan.h"

#include <QPointer>
#include <QStringList>

#include <memory>
#include <vector>

namespace velmoor::da {
class Database;
}

namespace velmoor::da::detail {

class Engine;

class RowSource;

// The records of a data set's statement, for its row window. A table with
// an order key is read by keyset paging (`WHERE (key) > (last) ORDER BY
// key`), so that any restart is one seek and no restart re-reads what came
// before; a query, or a table without a key, restarts by OFFSET.
class StatementFeed : public RowFeed {
public:
    StatementFeed(Database &db, SelectPlan plan, QString filter);
    ~StatementFeed() override;

    int columns() const override { return int(names_.size()); }
    bool keyed() const override { return !plan_.seekColumns.isEmpty(); }
    void start(int row, const RowKey *after) override;
    bool read(RowChunk &chunk, int max, qint64 byteLimit) override;
    void stop() override;
    bool streaming() const override { return source_ != nullptr; }
    bool rerunnable() const override { return rerunnable_; }
    bool continues() const override { return source_ != nullptr || kept_; }
    RowKey keyOf(const Row &row) const override;

    // Column names and types, known once the feed was first started.
    const QStringList &names() const { return names_; }
    const std::vector<ColumnType> &types() const { return types_; }

private:
    // "(key columns) > (placeholders)", numbered from firstPlaceholder.
    static QString keyCondition(const SelectPlan &plan, const Engine &engine, int firstPlaceholder);
    void open(const QString &sql, const QVariantList &values);
    QString keyedStatement(bool after, qint64 offset) const;
    // "(k1 > ?) OR (k1 = ? AND k2 > ?) ...", and the values for it.
    QString spelledKeyCondition() const;
    QVariantList spelledKeyValues(const RowKey &after) const;
    // Starts the statement and passes over its first `skip` records.
    void openSkipping(const QString &sql, const QVariantList &values, qint64 skip);
    // Whether running the statement again is known to change nothing; told
    // by the first run.
    bool judgeRerunnable() const;
    // A once-only statement is read to its end before its stream stops: the
    // rest is kept for the reads to come (keep), or passed over where
    // nobody will read it, so that the statement always runs whole.
    void finishOnce(bool keep);
    bool readKept(RowChunk &chunk, int max, qint64 byteLimit);
    void closeSource();

    QPointer<Database> db_;
    SelectPlan plan_;
    QString filter_;
    // How its statements are written and read (Engine says why).
    const Engine *engine_;
    // Keyed reads come in LIMITed links (below).
    bool linked_;
    std::unique_ptr<RowSource> source_;
    QStringList names_;
    std::vector<ColumnType> types_;
    // Keyed reads in links (Engine::readsInLinks) have a LIMIT that grows
    // by doubling. A link that delivered its whole LIMIT continues after
    // its last key.
    qint64 limit_ = 0;
    qint64 delivered_ = 0;
    RowKey lastKey_;
    bool started_ = false;
    bool rerunnable_ = true;
    // What ends the read-only block a re-run runs in (Engine::beginRerun).
    QByteArray rerunClosing_;
    // The rest of a once-only result, read when its stream had to stop.
    bool kept_ = false;
    std::vector<std::unique_ptr<RowChunk>> rest_;
    size_t restAt_ = 0;
    int restRow_ = 0;
    QString restError_;
};

} // namespace velmoor::da::detail
