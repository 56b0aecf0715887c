// The row window over a fake feed: every access pattern must give every
// record its own values at its own number, with bounded work and memory.

#include "core/row_window.h"
#include "velmoor/dataaccess/error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace velmoor::da::detail {
namespace {

// N records: column 0 the record's number, column 1 a payload of `width`
// bytes, column 2 its key (ten times the number). Counts the work done.
class FakeFeed : public RowFeed {
public:
    FakeFeed(int n, bool keyed, int width = 8) : n_(n), keyed_(keyed), width_(width) {}

    int columns() const override { return 3; }
    bool keyed() const override { return keyed_; }
    void start(int row, const RowKey *after) override {
        if (onceOnly && starts > 0) {
            ADD_FAILURE() << "a statement run once was started again";
            throw Error(QStringLiteral("ran twice"));
        }
        ++starts;
        if (after) {
            ++seeks;
            const qint64 key = after->at(0).toLongLong();
            next_ = 0;
            while (next_ < total() && keyAt(next_) <= key)
                ++next_;
        } else {
            next_ = 0;
            while (next_ < total() && next_ < row) {
                ++next_;
                ++skipped; // an OFFSET the database steps through
            }
        }
        open_ = true;
    }
    bool read(RowChunk &chunk, int max, qint64 byteLimit) override {
        for (int got = 0; got < max && (got == 0 || chunk.bytes() < byteLimit); ++got) {
            if (next_ >= total()) {
                open_ = kept_ = false;
                return false;
            }
            if (failAt >= 0 && next_ == failAt)
                throw Error(QStringLiteral("late failure"));
            const qint64 number = numberAt(next_);
            QByteArray payload(width_, char('a' + number % 26));
            if (starts > 1 && later == Later::Changed && number == n_ / 2)
                payload[0] = '!';
            chunk.beginRow();
            chunk.addInteger(number);
            chunk.addBytes(payload.constData(), payload.size(), Cell::Blob);
            chunk.addInteger(keyAt(next_));
            ++delivered;
            ++next_;
        }
        return true;
    }
    void stop() override {
        // A statement run once is read to its end before it stops: the
        // rest stays readable.
        kept_ = kept_ || (onceOnly && open_);
        open_ = false;
    }
    bool streaming() const override { return open_; }
    bool rerunnable() const override { return !onceOnly; }
    bool continues() const override { return open_ || kept_; }
    RowKey keyOf(const Row &row) const override { return {row.value(2)}; }

    // A record that moved to the end under a new key (an edited record).
    void moveToEnd(int number, qint64 newKey) { moved_.push_back({number, newKey}); }

    int starts = 0, seeks = 0;
    qint64 delivered = 0, skipped = 0;
    int failAt = -1;
    bool onceOnly = false;
    // What a later run of the statement delivers: the same records, the
    // same in another order, or one record changed.
    enum class Later { Same, Rotated, Changed } later = Later::Same;

private:
    int total() const { return n_ + int(moved_.size()); }
    qint64 numberAt(int i) const {
        if (i >= n_)
            return moved_[size_t(i - n_)].first;
        return starts > 1 && later == Later::Rotated ? (i + 7) % n_ : i;
    }
    qint64 keyAt(int i) const { return i < n_ ? 10 * qint64(i) : moved_[size_t(i - n_)].second; }

    int n_;
    bool keyed_;
    int width_;
    int next_ = 0;
    bool open_ = false;
    bool kept_ = false;
    std::vector<std::pair<int, qint64>> moved_;
};

struct Pattern {
    const char *name;
    int records;
    std::vector<int> order; // rows asked for, in this order
};

std::vector<int> range(int from, int to) { // inclusive, either direction
    std::vector<int> out;
    for (int i = from; from <= to ? i <= to : i >= to; from <= to ? ++i : --i)
        out.push_back(i);
    return out;
}

std::vector<Pattern> patterns() {
    std::vector<int> jumps(300);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> any(0, 49999);
    for (int &j : jumps)
        j = any(random);
    std::vector<int> shortFirst = {0, 200};
    for (int i = 120; i < 300; ++i)
        shortFirst.push_back(i);
    std::vector<int> bottomTop = range(39999, 39000);
    for (int i = 0; i < 300; ++i)
        bottomTop.push_back(i);
    return {
        {"forward", 20000, range(0, 19999)},
        {"backward", 20000, range(19999, 0)},
        {"jumps", 50000, jumps},
        {"short first chunk then row 200", 20000, shortFirst},
        {"bottom then top", 40000, bottomTop},
        {"tiny", 3, {0, 1, 2, 1, 0}},
        {"every other block", 5000,
         [] {
             std::vector<int> v;
             for (int i = 0; i < 5000; i += 300)
                 v.push_back(i);
             for (int i = 4999; i >= 0; i -= 7)
                 v.push_back(i);
             return v;
         }()},
    };
}

class RowWindowPatterns : public ::testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(RowWindowPatterns, EveryRecordAtItsNumberWithBoundedWork) {
    const auto [which, keyed] = GetParam();
    const Pattern p = patterns()[size_t(which)];
    auto owned = std::make_unique<FakeFeed>(p.records, keyed);
    FakeFeed &feed = *owned;
    RowWindow window(std::move(owned));
    for (int row : p.order) {
        const Row *r = window.row(row);
        ASSERT_NE(r, nullptr) << p.name << " row " << row;
        ASSERT_EQ(r->value(0).toInt(), row) << p.name;
        ASSERT_EQ(r->value(1).toByteArray(), QByteArray(8, char('a' + row % 26))) << p.name;
    }
    EXPECT_EQ(window.row(p.records), nullptr);
    EXPECT_EQ(window.row(-1), nullptr);
    // Work: never more than a few blocks of records per record asked for
    // beyond the first read, and no walk that restarts at every block.
    const qint64 asked = qint64(p.order.size());
    EXPECT_LE(feed.delivered, asked * RowWindow::kBlock + 2 * p.records) << p.name;
    if (p.order == range(0, p.records - 1)) {
        EXPECT_EQ(feed.starts, 1) << "a forward walk is one statement";
        EXPECT_EQ(feed.delivered, p.records);
    }
    if (std::string(p.name) == "backward") {
        // Nothing to seek by (no count gave keys): a restart by position
        // brings 16 blocks, not one, so the OFFSET work is a sixteenth.
        // Restarts by a remembered key cost one seek each.
        EXPECT_LE(feed.starts - feed.seeks, p.records / RowWindow::kBlock / 16 + 3);
        EXPECT_LE(feed.skipped, qint64(p.records) * p.records / (16 * RowWindow::kBlock));
    }
}

INSTANTIATE_TEST_SUITE_P(All, RowWindowPatterns,
                         ::testing::Combine(::testing::Range(0, int(patterns().size())),
                                            ::testing::Bool()),
                         [](const auto &info) {
                             std::string name = patterns()[size_t(std::get<0>(info.param))].name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name + (std::get<1>(info.param) ? "_keyed" : "_positional");
                         });

TEST(RowWindow, EmptyResultHasNoRecordAndKnowsItsCount) {
    RowWindow window(std::make_unique<FakeFeed>(0, true));
    EXPECT_EQ(window.row(0), nullptr);
    EXPECT_EQ(window.knownCount(), 0);
    EXPECT_EQ(window.rowsRead(), 0);
}

TEST(RowWindow, AFreshStartReadsAScreenfulThenTheNextOneThenDoubles) {
    // Records delivered once the walk from a fresh start has reached the
    // record: a screenful, the next screenful, then twice as much each time.
    const int screen = RowWindow::kFirstRows;
    const std::vector<std::pair<int, qint64>> reached = {
        {0, screen},
        {screen - 1, screen},
        {screen, 2 * screen},
        {2 * screen - 1, 2 * screen},
        {2 * screen, 4 * screen},
        {4 * screen, 4 * screen + RowWindow::kBlock},
    };
    for (bool keyed : {true, false}) {
        auto owned = std::make_unique<FakeFeed>(10000, keyed);
        FakeFeed &feed = *owned;
        RowWindow window(std::move(owned));
        for (const auto &[row, delivered] : reached) {
            ASSERT_EQ(window.row(row)->value(0).toInt(), row);
            EXPECT_EQ(feed.delivered, delivered) << "row " << row << (keyed ? " keyed" : "");
        }
        EXPECT_EQ(feed.starts, 1);
    }
}

TEST(RowWindow, KnownKeysMakeAFarJumpOneSeek) {
    auto owned = std::make_unique<FakeFeed>(100000, true);
    FakeFeed &feed = *owned;
    RowWindow window(std::move(owned));
    std::map<int, RowKey> keys; // as the counter gives them
    for (int b = RowWindow::kBlock; b < 100000; b += RowWindow::kBlock)
        keys[b] = {qint64(10) * (b - 1)};
    window.setCount(100000);
    window.addResumePoints(keys);
    ASSERT_EQ(window.row(99999)->value(0).toInt(), 99999);
    ASSERT_EQ(window.row(51234)->value(0).toInt(), 51234);
    EXPECT_EQ(feed.skipped, 0);
    EXPECT_EQ(feed.seeks, 2);
    EXPECT_LE(feed.delivered, 2 * RowWindow::kBlock);
}

TEST(RowWindow, IdleReleaseThenReadingOnResumesByKey) {
    for (bool keyed : {true, false}) {
        auto owned = std::make_unique<FakeFeed>(3000, keyed);
        FakeFeed &feed = *owned;
        RowWindow window(std::move(owned));
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(window.row(i)->value(0).toInt(), i);
        ASSERT_TRUE(window.streaming());
        const int held = window.rowsRead();
        window.park();
        EXPECT_FALSE(window.streaming());
        for (int i = 100; i < 3000; ++i)
            ASSERT_EQ(window.row(i)->value(0).toInt(), i);
        EXPECT_EQ(feed.starts, 2);
        EXPECT_EQ(feed.seeks, keyed ? 1 : 0);
        // Without keys the restart skips by OFFSET, to the record before
        // the place, which must be the one read there before.
        EXPECT_EQ(feed.skipped, keyed ? 0 : held - 1);
        EXPECT_EQ(window.rowsRead(), 3000);
    }
}

TEST(RowWindow, LateFailureRaisesAndKeepsTheRecordsReadBefore) {
    auto owned = std::make_unique<FakeFeed>(2000, true);
    FakeFeed &feed = *owned;
    feed.failAt = 1000;
    RowWindow window(std::move(owned));
    int reached = 0;
    try {
        for (; reached < 2000; ++reached)
            window.row(reached);
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("late failure"));
    }
    EXPECT_EQ(reached, 1000);
    const int starts = feed.starts;
    for (int i = 999; i >= 0; --i)
        ASSERT_EQ(window.row(i)->value(0).toInt(), i);
    EXPECT_EQ(feed.starts, starts) << "records read before the failure stay";
}

TEST(RowWindow, MemoryStaysWithinTheByteBudget) {
    const int width = 1 << 20; // 1 MB a record
    // Half as much again as the budget allows: enough to make the window drop
    // chunks, and no more (the sanitizers make every megabyte slow).
    const int records = int((RowWindow::kBudgetBytes + RowWindow::kChunkBytes) * 3 / 2 / width);
    RowWindow window(std::make_unique<FakeFeed>(records, true, width));
    for (int i = 0; i < records; ++i) {
        ASSERT_EQ(window.row(i)->value(0).toInt(), i);
        ASSERT_LE(window.bytesHeld(), RowWindow::kBudgetBytes + RowWindow::kChunkBytes + 2 * width);
    }
    for (int i = records - 1; i >= 0; i -= 13)
        ASSERT_EQ(window.row(i)->value(0).toInt(), i);
}

TEST(RowWindow, EditedRecordStaysInPlaceAndIsNotShownTwice) {
    auto owned = std::make_unique<FakeFeed>(30000, true, 1000);
    FakeFeed &feed = *owned;
    RowWindow window(std::move(owned));
    ASSERT_NE(window.row(5), nullptr);
    // As stored after the edit: new payload, and a new key at the table's end.
    RowChunk stored(3, 1);
    stored.beginRow();
    stored.addInteger(5);
    stored.addBytes("edited", 6, Cell::Blob);
    stored.addInteger(10 * 30000 + 1);
    feed.moveToEnd(5, 10 * 30000 + 1);
    window.replaceRow(5, *stored.row(0));
    for (int i = 0; i < 30000; ++i) // far past the budget: chunks are dropped and read again
        ASSERT_EQ(window.row(i)->value(0).toInt(), i);
    EXPECT_EQ(window.row(5)->value(1).toByteArray(), QByteArray("edited"));
    EXPECT_EQ(window.row(30000), nullptr) << "the record under its new key is passed over";
    window.reset();
    EXPECT_EQ(window.row(5)->value(1).toByteArray(), QByteArray(1000, char('a' + 5)));
}

// Access patterns that make a window read by position start its statement
// again: on after a release, and back over chunks dropped for memory.
struct Rerun {
    const char *name;
    int records;
    int width;
    std::vector<int> before; // rows asked for before the release
    std::vector<int> after;  // and after it
};

std::vector<Rerun> reruns() {
    // 300 records of 300 KB: more than the byte budget, so chunks are dropped.
    return {
        {"on after a release", 3000, 8, range(0, 99), range(100, 2999)},
        {"back over dropped chunks", 300, 300 << 10, range(0, 299), range(299, 0)},
        {"release then back and on", 3000, 8, range(0, 700),
         [] {
             std::vector<int> v = range(700, 0);
             for (int i : range(701, 2999))
                 v.push_back(i);
             return v;
         }()},
    };
}

TEST(RowWindow, ReadingByPositionNeverShowsARecordTwiceOrAtAnotherNumber) {
    using Later = FakeFeed::Later;
    for (const Rerun &p : reruns())
        for (Later later : {Later::Same, Later::Rotated, Later::Changed}) {
            SCOPED_TRACE(p.name + std::string(later == Later::Same      ? ", same"
                                              : later == Later::Rotated ? ", rotated"
                                                                        : ", one changed"));
            auto owned = std::make_unique<FakeFeed>(p.records, false, p.width);
            FakeFeed &feed = *owned;
            feed.later = later;
            RowWindow window(std::move(owned));
            for (int row : p.before)
                ASSERT_EQ(window.row(row)->value(0).toInt(), row);
            window.park();
            bool refused = false;
            for (int row : p.after) {
                try {
                    const Row *r = window.row(row);
                    ASSERT_NE(r, nullptr) << row;
                    ASSERT_EQ(r->value(0).toInt(), row);
                    // A record never read before may show what the later run holds.
                    if (later != Later::Changed || row != p.records / 2) {
                        ASSERT_EQ(r->value(1).toByteArray(),
                                  QByteArray(p.width, char('a' + row % 26)));
                    }
                } catch (const Error &e) {
                    EXPECT_EQ(e.message(), QString::fromLatin1(kResultChanged));
                    refused = true;
                    break;
                }
            }
            EXPECT_GE(feed.starts, 2) << "the pattern runs the statement again";
            // Rotated records are met at once; a changed record only where
            // the pattern reads it again.
            if (later == Later::Rotated) {
                EXPECT_TRUE(refused);
            }
            if (later == Later::Same) {
                EXPECT_FALSE(refused);
            }
        }
}

TEST(RowWindow, AStatementRunOnceIsReadOnceAndKeptWhole) {
    for (const Rerun &p : reruns()) {
        SCOPED_TRACE(p.name);
        auto owned = std::make_unique<FakeFeed>(p.records, false, p.width);
        FakeFeed &feed = *owned;
        feed.onceOnly = true;
        RowWindow window(std::move(owned));
        for (int row : p.before)
            ASSERT_EQ(window.row(row)->value(0).toInt(), row);
        window.park();
        EXPECT_FALSE(window.streaming()) << "nothing of it holds the database";
        for (int row : p.after)
            ASSERT_EQ(window.row(row)->value(0).toInt(), row);
        EXPECT_EQ(window.readAll(), p.records);
        EXPECT_EQ(feed.starts, 1);
        EXPECT_EQ(feed.delivered, p.records);
        EXPECT_FALSE(window.walkNeedsNewRun());
    }
}

TEST(RowWindow, AWalkNeedsANewRunOnlyWhereAPositionalReadingWasInterrupted) {
    struct Case {
        const char *name;
        bool keyed;
        int width;
        int readTo;   // rows read before the question
        bool release; // the stream let go after them
        bool expected;
    };
    const Case cases[] = {
        {"nothing read", false, 8, -1, false, false},
        {"stream still open", false, 8, 500, false, false},
        {"released before the end", false, 8, 500, true, true},
        {"read to the end", false, 8, 2999, true, false},
        {"chunks dropped", false, 300 << 10, 299, false, true},
        {"keyed, released", true, 8, 500, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RowWindow window(std::make_unique<FakeFeed>(c.width == 8 ? 3000 : 300, c.keyed, c.width));
        for (int row = 0; row <= c.readTo; ++row)
            ASSERT_NE(window.row(row), nullptr);
        if (c.release)
            window.park();
        EXPECT_EQ(window.walkNeedsNewRun(), c.expected);
    }
}

// The digest tells a record read again from one read before: the same
// values give the same digest wherever the chunk holds them, and values
// that differ only in where one ends, in kind, or in a number do not.
TEST(RowWindow, RecordDigestsDependOnTheValuesAlone) {
    struct Value {
        Cell::Kind kind;
        QByteArray bytes; // for Text and Blob
        qint64 number = 0;
    };
    using Record = std::vector<Value>;
    const auto digest = [](const Record &record, const QByteArray &before) {
        RowChunk chunk(int(record.size()), 2);
        // A record ahead of it moves its bytes along in the chunk's buffer.
        chunk.beginRow();
        for (size_t i = 0; i < record.size(); ++i)
            chunk.addBytes(before.constData(), before.size(), Cell::Text);
        chunk.beginRow();
        for (const Value &v : record) {
            if (v.kind == Cell::Text || v.kind == Cell::Blob)
                chunk.addBytes(v.bytes.constData(), v.bytes.size(), v.kind);
            else if (v.kind == Cell::Null)
                chunk.addNull();
            else
                chunk.addInteger(v.number, v.kind);
        }
        return chunk.row(1)->digest();
    };
    const Record base = {{Cell::Text, "ab"}, {Cell::Text, "c"}, {Cell::Integer, {}, 7}};
    EXPECT_EQ(digest(base, ""), digest(base, "somewhere else"));
    const Record others[] = {
        {{Cell::Text, "a"}, {Cell::Text, "bc"}, {Cell::Integer, {}, 7}},
        {{Cell::Text, "abc"}, {Cell::Text, ""}, {Cell::Integer, {}, 7}},
        {{Cell::Blob, "ab"}, {Cell::Text, "c"}, {Cell::Integer, {}, 7}},
        {{Cell::Text, "ab"}, {Cell::Text, "c"}, {Cell::Integer, {}, 8}},
        {{Cell::Text, "ab"}, {Cell::Text, "c"}, {Cell::Boolean, {}, 7}},
        {{Cell::Text, "ab"}, {Cell::Text, "d"}, {Cell::Integer, {}, 7}},
        {{Cell::Text, "ab"}, {Cell::Text, "c"}, {Cell::Null, {}, 0}},
    };
    for (const Record &other : others) {
        SCOPED_TRACE(&other - others);
        EXPECT_NE(digest(other, ""), digest(base, ""));
        EXPECT_EQ(digest(other, "x"), digest(other, "yz"));
    }
}

} // namespace
} // namespace velmoor::da::detail
