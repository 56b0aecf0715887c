/*
 * Keeps per-column value indexes of one table file, each tied to the FileStamp of the file version
 * it was made from. stampOf reads the device, inode, size and nanosecond modification and change
 * times through stat, and sameAs needs every one of them to match and both stamps to be valid.
 * find reuses a kept index whose stamp matches, and otherwise calls the caller's build. It marks
 * the column for good when build reports it unusable, and keeps a new index only once the file's
 * modification time lies kSettleNs in the past.
 */
#include "local_index_cache.h"

#include <QFile>

#include <sys/stat.h>
#include <time.h>

namespace velmoor::da::detail {

bool FileStamp::sameAs(const FileStamp &other) const {
    // Invalid stamps never match, not even each other, so a file that cannot be looked at never
    // reuses an index.
    return valid && other.valid && device == other.device && inode == other.inode &&
           size == other.size && modifiedNs == other.modifiedNs && changedNs == other.changedNs;
}

FileStamp stampOf(const QString &path) {
    FileStamp stamp;
    struct stat info {};
    // When stat fails, the stamp is returned invalid.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return stamp;
    const auto ns = [](const timespec &t) {
        return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
    };
    stamp.valid = true;
    stamp.device = std::uint64_t(info.st_dev);
    stamp.inode = std::uint64_t(info.st_ino);
    stamp.size = std::int64_t(info.st_size);
    stamp.modifiedNs = ns(info.st_mtim);
    stamp.changedNs = ns(info.st_ctim);
    return stamp;
}

std::int64_t wallClockNs() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

std::shared_ptr<const ValueIndex> IndexCache::find(int column, const FileStamp &stamp,
                                                   std::int64_t nowNs, const Build &build) {
    if (column < 0 || !stamp.valid)
        return nullptr;
    // Grows the vector on demand, so that every non-negative column has a slot.
    if (size_t(column) >= entries_.size())
        entries_.resize(size_t(column) + 1);
    Entry &entry = entries_[size_t(column)];
    if (entry.unusable)
        return nullptr;
    if (entry.index && entry.stamp.sameAs(stamp))
        return entry.index;
    Built built = build(column);
    if (!built.usable) {
        // The entry is reset and then marked, so that every later find for this column returns
        // null without building.
        entry = Entry{};
        entry.unusable = true;
        return nullptr;
    }
    // The making failed: the entry stays as it was, and the next find builds again.
    if (!built.index)
        return nullptr;
    knownRecords_ = std::int64_t(built.index->recordCount());
    entry.recordsPerValue = built.index->recordsPerValue();
    // Kept even when the cursor opened an older version (later cursors
    // open the newer one), unless the file may still change unseen.
    if (built.stamp.modifiedNs <= nowNs - kSettleNs) {
        entry.index = built.index;
        entry.stamp = built.stamp;
    } else {
        // The older kept index is dropped as well, so that a stale version is never served again.
        entry.index.reset();
    }
    // An index built from a version other than the cursor's is kept for later cursors but is not
    // served to this one.
    return built.stamp.sameAs(stamp) ? built.index : nullptr;
}

double IndexCache::recordsPerValue(int column) const {
    return column >= 0 && size_t(column) < entries_.size()
               ? entries_[size_t(column)].recordsPerValue
               : -1;
}

void IndexCache::clear() {
    for (Entry &entry : entries_) {
        entry.index.reset();
        entry.stamp = FileStamp{};
    }
}

} // namespace velmoor::da::detail
