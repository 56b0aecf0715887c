// The cache of a local table's column indexes, over a fake maker: which
// lookups make an index, which find one kept, and which get none.
#include "local/local_index_cache.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace velmoor::da::detail {
namespace {

constexpr std::int64_t kSecond = 1000000000;
constexpr std::int64_t kNow = 1000 * kSecond;

// A file version: inode `inode`, contents changed at `modified`.
FileStamp version(std::uint64_t inode, std::int64_t modified = kNow - 60 * kSecond) {
    FileStamp s;
    s.valid = true;
    s.inode = inode;
    s.modifiedNs = modified;
    s.changedNs = modified;
    return s;
}

enum class Made { Index, Fails, NoIndex };

// One lookup: the column, the version the cursor opened, what a making
// would find (the version it read, and how it ends); whether an index was
// made, and whether the cursor got one.
struct Step {
    int column;
    FileStamp cursor;
    FileStamp read;
    Made made;
    bool expectMade;
    bool expectIndex;
    bool clearFirst = false;
};

TEST(IndexCache, KeepsAnIndexWhileItsFileStaysAsItWas) {
    const FileStamp v1 = version(1), v2 = version(2);
    const FileStamp fresh = version(3, kNow - kSecond / 2);
    const Step steps[] = {
        {0, v1, v1, Made::Index, true, true},            // the first lookup makes it
        {0, v1, v1, Made::Index, false, true},           // the next finds it
        {1, v1, v1, Made::Index, true, true},            // each column its own
        {0, v2, v2, Made::Index, true, true},            // another version: made again
        {0, v2, v2, Made::Index, false, true},           //   and kept
        {0, v1, v2, Made::Index, true, false},           // the file changed since the cursor opened
        {0, v2, v2, Made::Index, false, true},           //   the newer one was kept
        {0, v2, v2, Made::Index, true, true, true},      // our own change drops them all
        {1, v2, v2, Made::Fails, true, false},           // a making that fails
        {1, v2, v2, Made::Index, true, true},            //   is tried again
        {2, v1, v1, Made::NoIndex, true, false},         // a column that gets none
        {2, v1, v1, Made::Index, false, false},          //   is not tried again
        {0, fresh, fresh, Made::Index, true, true},      // just written: serves the cursor
        {0, fresh, fresh, Made::Index, true, true},      //   but is not kept
        {0, FileStamp{}, v1, Made::Index, false, false}, // a file that cannot be looked at
    };
    IndexCache cache;
    int n = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(++n);
        if (step.clearFirst)
            cache.clear();
        bool made = false;
        const auto index = cache.find(step.column, step.cursor, kNow, [&](int column) {
            EXPECT_EQ(column, step.column);
            made = true;
            IndexCache::Built built;
            built.stamp = step.read;
            built.usable = step.made != Made::NoIndex;
            if (step.made == Made::Index)
                built.index = std::make_shared<ValueIndex>();
            return built;
        });
        EXPECT_EQ(made, step.expectMade);
        EXPECT_EQ(index != nullptr, step.expectIndex);
    }
}

} // namespace
} // namespace velmoor::da::detail
